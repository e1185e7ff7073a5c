#pragma once

// The handlers on the road of a key press and of the tab strip: new tabs, closing and selecting
// tabs, dock shortcuts, and keys that go on to the focused pane's session (panes/pane_input.h).

#include <functional>
#include <optional>

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "runtime/app_message.h"
#include "runtime/input_claims_state.h"
#include "runtime/overlay_request.h"
#include "runtime/task.h"
#include "workspace/dock_messages.h"
#include "workspace/dock_shortcuts.h"
#include "workspace/key_slices.h"

namespace velbrin::workspace {

runtime::Task handle_open_new_tab(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                  const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle);
runtime::Task handle_close_tab(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                               runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
                               const panes::CloseTab& close);
runtime::Task handle_tab_pressed(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                 runtime::InputClaimsState& claims, const panes::TabPressed& pressed);

// A paste from the clipboard into the focused pane: attached or typed (panes/attachments.h).
using PasteClipboard = std::function<runtime::Task(clipboard::Clipboard&)>;

// What a key pressed in a window came to.
struct WindowKeyOutcome {
  runtime::Task task;
  // Typed into a shell pane and nothing more: until its echo, no view shows anything new.
  bool only_typed = false;
};

// A key pressed in a window, with the action the bindings give its chord: a dock chord runs its
// action and any other bound chord is taken (its action ran on the way here); the copy and paste
// chords use the clipboard (when there is one), select-all selects the focused pane's text,
// Backspace, Delete and Ctrl+X may erase a Codex prompt's selection; any other key is encoded for
// the focused pane's terminal and written to its session, which brings a scrolled-back view to
// the live screen. The find chord asks for the focused pane's find bar through the request; a new
// terminal is sized on `content`.
WindowKeyOutcome handle_window_key(const KeySlices& slices, const PasteClipboard& paste_clipboard,
                                   const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                                   const runtime::KeyPressed& press,
                                   std::optional<shortcuts::KeyAction> action,
                                   clipboard::Clipboard* clipboard, const runtime::OverlayRequest& request);

}  // namespace velbrin::workspace
