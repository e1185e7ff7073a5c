#pragma once

// The host's slow transfer work, run on the engine's blocking pool with its own copies: storing a
// joiner's verified attachment where a file dropped on the shared session would go and pasting
// its path, and preparing a file a joiner asked for.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "attachments/attachment_plan.h"
#include "attachments/upload_batch.h"
#include "pathlink/link_target.h"
#include "pty_input/session_writer.h"
#include "relay/control_codes.h"
#include "relay/identifiers.h"
#include "session/terminal.h"
#include "share_engine/host_files.h"

namespace velbrin::share_engine {

// Where a clicked path resolves now; asked again for every fetch, on the engine's pool.
using LinkContextSource = std::function<pathlink::LinkContext()>;

// A source that always answers `context`.
LinkContextSource fixed_link_context(pathlink::LinkContext context);

// Where the shared session runs: what a dropped file and a clicked path mean there.
struct HostSessionPlace {
  attachments::AttachTarget target = attachments::target::Local{};
  std::filesystem::path local_folder;  // local staging writes land below it
  LinkContextSource links = fixed_link_context(pathlink::LocalContext{});
  std::filesystem::path temp_folder = std::filesystem::temp_directory_path();  // copies of remote files
  attachments::ConnectHelper connect_helper;  // none: the installed helper over ssh
};

// The shared session's input side, where a stored attachment's path is pasted.
struct SharedSessionInput {
  std::shared_ptr<session::Terminal> terminal;
  std::shared_ptr<session::SessionWriter> writer;
  std::shared_ptr<std::atomic<bool>> bell;  // may be absent
};

struct ReceivedAttachment {
  std::string name;  // already safe
  std::vector<std::uint8_t> bytes;
  relay::ShareId transfer_id;
  relay::ShareId client_id;
};

struct StagingResult {
  std::string name;
  std::uint64_t size = 0;
  relay::ShareId client_id;
  relay::ShareId transfer_id;
  std::variant<std::string, relay::AttachmentAbortReason> outcome;  // the stored path, or why not
  std::optional<std::string> detail;
};

StagingResult stage_received_attachment(ReceivedAttachment attachment, const HostSessionPlace& place,
                                        const SharedSessionInput& input);

struct FileWorkerRequest {
  relay::ShareId room_id;
  relay::ShareId client_id;
  relay::ShareId transfer_id;
  pathlink::LinkKind kind = pathlink::LinkKind::RelativePath;
  std::string path;
};

struct FileWorkerResult {
  relay::ShareId client_id;
  relay::ShareId transfer_id;
  std::string requested;
  expected<PreparedFile, FileFetchFailure> outcome;
};

FileWorkerResult run_file_worker(FileWorkerRequest request, const HostSessionPlace& place);

}  // namespace velbrin::share_engine
