#pragma once

// Files dropped on a pane or pasted into it, and images pasted into it, reach the pane's program
// as paths it can open (see session_attachments.h); a joined session sends them to its host.

#include <filesystem>
#include <optional>
#include <vector>

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "clipboard/clipboard.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// A file dropped on a window goes to the window's focused pane.
app::Task attach_dropped_file(app::PanesState& panes, app::LiveShareState& live_share,
                              app::StatusNoticeState& notice, const app::WorkspaceState& workspace,
                              std::filesystem::path file);
// A paste of files or of an image attaches them to the focused pane; a clipboard image becomes a
// PNG named "velbrin-paste-{ms}-{n}.png". None when the clipboard holds text or nothing (the
// paste is then typed) or no pane has focus.
std::optional<app::Task> attach_clipboard_paste(app::PanesState& panes, app::LiveShareState& live_share,
                                                app::StatusNoticeState& notice,
                                                const app::WorkspaceState& workspace,
                                                clipboard::Clipboard& clipboard);
app::Task attach_files_to_target(app::PanesState& panes, app::LiveShareState& live_share,
                                 app::StatusNoticeState& notice, dock::PaneId pane,
                                 std::vector<std::filesystem::path> files);
// The attached paths are mentioned in the pane, as the program's input, when it still shows the
// session the files were attached to; the upload's card goes in any case.
void finish_attachment_upload(app::PanesState& panes, app::AgentsState& agents,
                              app::StatusNoticeState& notice, app::AttachmentUploadDone done);

}  // namespace velbrin::handlers
