#pragma once

// Where each dropped or pasted item goes for the session it is dropped on, and the text typed
// for it. Staged copies go to ".velbrin/upload" under names unique within one batch.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace velbrin::attachments {

inline constexpr char kStagingFolder[] = ".velbrin/upload";

namespace item {
struct LocalFile {
  std::string path;
};
struct PastedData {
  std::string suggested_name;
  std::vector<unsigned char> bytes;
};
}  // namespace item
using AttachmentItem = std::variant<item::LocalFile, item::PastedData>;

namespace target {
struct Local {
  friend bool operator==(const Local&, const Local&) = default;
};
struct Ssh {
  std::string destination;
  std::string remote_folder;
  std::optional<std::uint16_t> port;
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
struct Wsl {
  std::string distribution;
  friend bool operator==(const Wsl&, const Wsl&) = default;
};
struct Other {
  friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace target
using AttachTarget = std::variant<target::Local, target::Ssh, target::Wsl, target::Other>;

namespace transfer {
struct Nothing {
  friend bool operator==(const Nothing&, const Nothing&) = default;
};
struct LocalStagingWrite {
  std::string relative_path;
  std::vector<unsigned char> bytes;
  friend bool operator==(const LocalStagingWrite&, const LocalStagingWrite&) = default;
};
struct SshUpload {
  std::string remote_path;
  struct PastedSource {
    std::string name;
    std::vector<unsigned char> bytes;
    friend bool operator==(const PastedSource&, const PastedSource&) = default;
  };
  std::variant<std::string, PastedSource> source;  // a local file's path, or pasted bytes
  friend bool operator==(const SshUpload&, const SshUpload&) = default;
};
struct WslWrite {
  std::string name;
  std::vector<unsigned char> bytes;
  friend bool operator==(const WslWrite&, const WslWrite&) = default;
};
}  // namespace transfer
using Transfer =
    std::variant<transfer::Nothing, transfer::LocalStagingWrite, transfer::SshUpload, transfer::WslWrite>;

struct AttachmentPlan {
  std::string insert_text;
  Transfer transfer;
  friend bool operator==(const AttachmentPlan&, const AttachmentPlan&) = default;
};

// A name not used before in this batch: "name", then "stem-1.ext", "stem-2.ext", ...
std::string reserve_attachment_name(const std::string& name, std::set<std::string>& used_names);

// None for a target that cannot take attachments.
std::optional<AttachmentPlan> plan_attachment_target(const AttachmentItem& item, const AttachTarget& target,
                                                     std::set<std::string>& used_names);

// "C:\x\y" → "/mnt/c/x/y"; none without a drive letter.
std::optional<std::string> windows_path_to_wsl(std::string_view path);

// Where a program in a WSL distribution finds a file of this desktop: a drive path in its /mnt
// form; an absolute POSIX path as it is, since the distribution runs on this machine's file
// system when the desktop has no drives. None for anything else.
std::optional<std::string> local_path_in_wsl(std::string_view path);

}  // namespace velbrin::attachments
