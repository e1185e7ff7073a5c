#pragma once

// Items dropped on or pasted into a pane whose session runs on an SSH host are uploaded into the
// host's upload folder under the session's folder, through the remote helper; the pane chrome
// shows the upload on a card until its result arrives.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attachments/upload_batch.h"
#include "base/expected.h"
#include "pane_table/launch_target.h"
#include "runtime/panes_state.h"

namespace velbrin::panes {

attachments::AttachTarget ssh_attach_target(const pane_table::launch_target::Ssh& host);

// The references of the uploaded items, in order, as the host's program can open them; `sent`
// counts the acknowledged bytes. Names are made safe and unique within the batch, and travel in
// the helper's requests, never through a shell.
expected<std::vector<std::string>, std::string> upload_attachments_to_host(
    const pane_table::launch_target::Ssh& host, const std::vector<attachments::AttachmentItem>& items,
    std::shared_ptr<std::atomic<std::uint64_t>> sent, attachments::ConnectHelper connect = {});

struct UploadCard {
  std::uint64_t request_id = 0;
  std::shared_ptr<std::atomic<std::uint64_t>> sent;
};

// Registers the pane's card for the uploads among `plans`: the first upload's name, their count
// and total size (unknown when a file's size cannot be read). None without an upload.
std::optional<UploadCard> show_upload_card(runtime::PanesState& panes, dock::PaneId pane,
                                           const std::vector<attachments::AttachmentPlan>& plans);

// Drops the upload card with that request id, whichever pane it belongs to.
void forget_attachment_upload(runtime::PanesState& panes, std::uint64_t request_id);

}  // namespace velbrin::panes
