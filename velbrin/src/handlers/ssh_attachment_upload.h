#pragma once

// Files dropped on or pasted into a pane whose session runs on an SSH host are uploaded into the
// host's upload folder under the session's folder, through the remote helper; the pane chrome
// shows the upload until its result arrives.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/task.h"
#include "attachments/upload_batch.h"
#include "base/expected.h"
#include "pane_table/launch_target.h"

namespace velbrin::handlers {

// The references of the uploaded files, in order, as the host's program can open them; `sent`
// counts the acknowledged bytes. Names are made safe and unique within the batch, and travel in
// the helper's requests, never through a shell.
expected<std::vector<std::string>, std::string> upload_attachments_to_host(
    const pane_table::launch_target::Ssh& host, const std::vector<std::filesystem::path>& files,
    std::shared_ptr<std::atomic<std::uint64_t>> sent, attachments::ConnectHelper connect = {});

// Registers the upload card of the pane and starts the upload; its result comes back as
// `AttachmentUploadDone` with the card's request id.
app::Task start_ssh_attachment_upload(app::App& app, dock::PaneId pane,
                                      const pane_table::launch_target::Ssh& host,
                                      std::vector<std::filesystem::path> files);

// Drops the upload card with that request id, whichever pane it belongs to.
void forget_attachment_upload(app::App& app, std::uint64_t request_id);

}  // namespace velbrin::handlers
