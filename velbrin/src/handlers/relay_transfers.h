#pragma once

// Files between a joined pane and the host it follows: files dropped on the pane travel to the
// host one batch after another, and a path clicked in it is fetched from the host, staged here
// and opened.

#include <filesystem>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "app/task.h"
#include "clipboard/clipboard.h"
#include "desktop/desktop_opener.h"
#include "pathlink/link_candidate.h"

namespace velbrin::handlers {

// A file dropped on a window goes to the window's focused pane.
app::Task attach_dropped_file(app::App& app, std::filesystem::path file);
// A joined pane queues the files as one batch; the first batch is read at once, later ones wait
// for the batches before them. Other sessions do not take files this way.
app::Task attach_files_to_target(app::App& app, dock::PaneId pane, std::vector<std::filesystem::path> files);
// Files on the clipboard pasted into a joined pane are attached like dropped ones; none when the
// focused pane is not joined or the clipboard holds no files (the paste is then text).
std::optional<app::Task> attach_clipboard_files(app::App& app, clipboard::Clipboard& clipboard);
// Sends a read batch to the host and starts reading the next one.
app::Task finish_attachment_batch(app::App& app, app::LiveShareAttachmentBatchStaged staged);

// A path clicked in a joined pane: asks the host for the file; the answer comes back as
// LiveShareDownloadStaged.
app::Task open_relay_path(app::App& app, dock::PaneId pane, const pathlink::LinkCandidate& clicked);
// Opens a staged download when its pane still follows that room; otherwise the file is removed.
void finish_relay_download(app::App& app, app::LiveShareDownloadStaged staged,
                           desktop::DesktopOpener* desktop);

}  // namespace velbrin::handlers
