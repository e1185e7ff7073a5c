#pragma once

// Files dropped on a pane or pasted into it, and images pasted into it, reach the pane's program
// as paths it can open (see session_attachments.h); a joined session sends them to its host.

#include <filesystem>
#include <optional>
#include <vector>

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// A file dropped on a window goes to the window's focused pane.
runtime::Task attach_dropped_file(runtime::PanesState& panes, live_share::LiveShareState& live_share,
                                  runtime::StatusNoticeState& notice,
                                  const runtime::WorkspaceState& workspace, std::filesystem::path file);
// A paste of files or of an image attaches them to the focused pane; a clipboard image becomes a
// PNG named "velbrin-paste-{ms}-{n}.png". None when the clipboard holds text or nothing (the
// paste is then typed) or no pane has focus.
std::optional<runtime::Task> attach_clipboard_paste(runtime::PanesState& panes,
                                                    live_share::LiveShareState& live_share,
                                                    runtime::StatusNoticeState& notice,
                                                    const runtime::WorkspaceState& workspace,
                                                    clipboard::Clipboard& clipboard);
runtime::Task attach_files_to_target(runtime::PanesState& panes, live_share::LiveShareState& live_share,
                                     runtime::StatusNoticeState& notice, dock::PaneId pane,
                                     std::vector<std::filesystem::path> files);
// The attached paths are mentioned in the pane, as the program's input, when it still shows the
// session the files were attached to; the upload's card goes in any case.
void finish_attachment_upload(runtime::PanesState& panes, agent_state::AgentsState& agents,
                              runtime::StatusNoticeState& notice, live_share::AttachmentUploadDone done);

}  // namespace velbrin::panes
