#pragma once

// Files between a joined pane and the host it follows: files attached to the pane travel to the
// host one batch after another, and a path clicked in it is fetched from the host, staged here
// and opened.

#include <filesystem>
#include <vector>

#include "desktop/desktop_opener.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "pathlink/link_candidate.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "share_engine/attachment_source.h"

namespace velbrin::live_share {

// A joined pane queues the files (or pasted items) as one batch for its host; the first batch is
// read at once, later ones wait for the batches before them.
runtime::Task queue_relay_attachment_batch(const runtime::PanesState& panes, LiveShareState& live_share,
                                           runtime::StatusNoticeState& notice, dock::PaneId pane,
                                           std::vector<share_engine::AttachmentSource> batch);
// Sends a read batch to the host and starts reading the next one.
runtime::Task finish_attachment_batch(const runtime::PanesState& panes, LiveShareState& sharing,
                                      runtime::StatusNoticeState& notice,
                                      LiveShareAttachmentBatchStaged staged);

// A path clicked in a joined pane: asks the host for the file; the answer comes back as
// LiveShareDownloadStaged.
runtime::Task open_relay_path(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                              dock::PaneId pane, const pathlink::LinkCandidate& clicked);
// Opens a staged download when its pane still follows that room; otherwise the file is removed.
runtime::Task finish_relay_download(const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                    LiveShareDownloadStaged staged, desktop::DesktopOpener* desktop);

}  // namespace velbrin::live_share
