#pragma once

// Files dropped on a pane or pasted into it, and images pasted into it, reach the pane's program
// as paths it can open (see session_attachments.h); a joined session sends them to its host.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "panes/messages.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "share_engine/attachment_source.h"

namespace velbrin::panes {

// What a joined pane's files go through: the pane's host receives them, as one batch after those
// queued before it. Live Share sends them; the root hands this in.
using SendToHost =
    std::function<runtime::Task(dock::PaneId pane, std::vector<share_engine::AttachmentSource> batch)>;

// A file dropped on a window goes to the window's focused pane.
runtime::Task attach_dropped_file(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                  const runtime::WorkspaceState& workspace, std::filesystem::path file,
                                  const SendToHost& send_to_host);
// A paste from the clipboard into the focused pane, which reads the clipboard once: files or an
// image are attached to the pane (a clipboard image becomes a PNG named
// "velbrin-paste-{ms}-{n}.png"), text is typed into its live session, and a clipboard that could
// not be read shows why. Nothing without a focused pane.
runtime::Task paste_clipboard_into_focused_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                                runtime::StatusNoticeState& notice,
                                                const runtime::WorkspaceState& workspace,
                                                clipboard::Clipboard& clipboard,
                                                const SendToHost& send_to_host);
runtime::Task attach_files_to_target(runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                                     dock::PaneId pane, std::vector<std::filesystem::path> files,
                                     const SendToHost& send_to_host);
// The attached paths are mentioned in the pane, as the program's input, when it still shows the
// session the files were attached to; the upload's card goes in any case.
void finish_attachment_upload(runtime::PanesState& panes, agent_state::AgentsState& agents,
                              runtime::StatusNoticeState& notice, AttachmentUploadDone done);

}  // namespace velbrin::panes
