#pragma once

// A file on a pane's SSH host, fetched through the remote helper into a folder of its own under
// the local staging folder, so that it can be opened or shared here. Large files and files of
// no known document kind are not fetched before the user confirms.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "attachments/upload_batch.h"
#include "pathlink/link_target.h"

namespace velbrin::panes {

// Confirmed files above this size (1 GiB) are refused.
inline constexpr std::uint64_t kLargestRemoteFetchBytes = 1'073'741'824;

namespace remote_fetch {
struct Staged {
  std::string name;
  std::filesystem::path file;
  friend bool operator==(const Staged&, const Staged&) = default;
};
struct NeedsConfirmation {
  std::string name;
  std::string message;
  friend bool operator==(const NeedsConfirmation&, const NeedsConfirmation&) = default;
};
struct Failed {
  std::string message;
  bool stat_failed = false;  // the file is not there, or could not be looked at
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace remote_fetch
using RemoteFetchOutcome =
    std::variant<remote_fetch::Staged, remote_fetch::NeedsConfirmation, remote_fetch::Failed>;

// The text after the last "/", trailing "/" ignored.
std::string remote_file_name(std::string_view path);

// "remote-open" in the user's staging folder.
std::filesystem::path remote_open_folder();

// Texts: "connect: {}", "handshake: {}", "stat: {}", "can't open remote folder", "too large ({} MB)",
// "staging dir: {}", "download: {}". The copy lands in a new folder below
// `staging/<destination, made safe as a folder name>/`; nothing is left there on failure.
RemoteFetchOutcome fetch_remote_file(const pathlink::RemotePath& remote, bool confirmed,
                                     const std::filesystem::path& staging,
                                     const attachments::ConnectHelper& connect = {});

}  // namespace velbrin::panes
