#pragma once

// The slow ends of a file fetch: the host reading a file its terminal shows (regular files only,
// read through the descriptor it checked), and the joiner staging a received file under a safe
// name in a folder of its own.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "attachments/upload_batch.h"
#include "base/expected.h"
#include "pathlink/link_target.h"
#include "relay/control_codes.h"
#include "relay/identifiers.h"

namespace velbrin::share_engine {

struct PreparedFile {
  std::string name;  // safe
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 32> sha256{};
  std::uint32_t chunk_count = 0;
};

struct FileFetchFailure {
  std::string text;
  relay::AttachmentAbortReason code = relay::AttachmentAbortReason::ReadFailed;
  bool operator==(const FileFetchFailure&) const = default;
};

// Where a file of a session on an SSH host is copied while it is prepared, and how the file
// helper is reached (none: the installed helper over ssh).
struct RemoteFileStaging {
  relay::ShareId room_id;
  relay::ShareId client_id;
  relay::ShareId transfer_id;
  std::filesystem::path temp_folder = std::filesystem::temp_directory_path();
  attachments::ConnectHelper connect;
};

// Resolves the clicked token like the terminal's links and prepares the file it names: a local
// one directly, one on an SSH host through a copy fetched by its file helper.
expected<PreparedFile, FileFetchFailure> prepare_host_file(const pathlink::LinkCandidate& clicked,
                                                           const pathlink::LinkContext& location,
                                                           const RemoteFileStaging& staging);

// Writes a received file as ".download.part" in a new transfer folder and moves it to its safe
// name; returns the final path.
expected<std::filesystem::path, std::string> stage_download(const std::filesystem::path& download_folder,
                                                            const relay::ShareId& room_id,
                                                            const relay::ShareId& transfer_id,
                                                            std::string_view offered_name,
                                                            const std::vector<std::uint8_t>& bytes);

// Removes a staged file and its transfer folder; failures are ignored.
void discard_staged_file(const std::filesystem::path& path);

}  // namespace velbrin::share_engine
