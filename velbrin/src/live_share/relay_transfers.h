#pragma once

// Files between a joined pane and the host it follows: files attached to the pane travel to the
// host one batch after another, and a path clicked in it is fetched from the host, staged here
// and opened.

#include <filesystem>
#include <vector>

#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "desktop/desktop_opener.h"
#include "live_share/engine/attachment_source.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "pathlink/link_candidate.h"

namespace velbrin::handlers {

// A joined pane queues the files (or pasted items) as one batch for its host; the first batch is
// read at once, later ones wait for the batches before them.
app::Task queue_relay_attachment_batch(const app::PanesState& panes, app::LiveShareState& live_share,
                                       app::StatusNoticeState& notice, dock::PaneId pane,
                                       std::vector<live_share::AttachmentSource> batch);
// Sends a read batch to the host and starts reading the next one.
app::Task finish_attachment_batch(const app::PanesState& panes, app::LiveShareState& sharing,
                                  app::StatusNoticeState& notice, app::LiveShareAttachmentBatchStaged staged);

// A path clicked in a joined pane: asks the host for the file; the answer comes back as
// LiveShareDownloadStaged.
app::Task open_relay_path(const app::PanesState& panes, app::StatusNoticeState& notice, dock::PaneId pane,
                          const pathlink::LinkCandidate& clicked);
// Opens a staged download when its pane still follows that room; otherwise the file is removed.
app::Task finish_relay_download(const app::PanesState& panes, app::StatusNoticeState& notice,
                                app::LiveShareDownloadStaged staged, desktop::DesktopOpener* desktop);

}  // namespace velbrin::handlers
