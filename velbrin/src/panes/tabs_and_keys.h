#pragma once

// The handlers on the road of a key press and of the tab strip: new tabs, closing and selecting
// tabs, dock shortcuts, and keys that go on to the focused pane's session.

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/overlay_request.h"
#include "app/task.h"
#include "clipboard/clipboard.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::handlers {

app::Task handle_open_new_tab(app::App& app, actions::PaneLifecycle& panes);
app::Task handle_close_tab(app::App& app, actions::PaneLifecycle& panes, const app::CloseTab& close);
app::Task handle_tab_pressed(app::App& app, const app::TabPressed& pressed);

// The pane's widget reports a new grid: the screen reflows and the child's terminal is resized
// (only when the size really changed); the other tabs of its group take the same grid.
app::Task handle_pane_resized(app::App& app, const app::PaneResized& resized);
// A press in a pane: its tab is selected and its group and window take the focus.
app::Task handle_pane_focus(app::App& app, dock::PaneId pane);
// Text a pane's input method committed goes to its session as typed (as key records in
// win32-input-mode).
app::Task handle_pane_commit(app::App& app, dock::PaneId pane, const std::string& text);
// Bytes the pane made itself (mouse reports) go to its session unchanged.
app::Task handle_pane_input(app::App& app, dock::PaneId pane, const std::string& bytes);

// What a key pressed in a window came to.
struct WindowKeyOutcome {
  app::Task task;
  // Typed into a shell pane and nothing more: until its echo, no view shows anything new.
  bool only_typed = false;
};

// A key pressed in a window: a dock chord runs its action and any other bound chord is taken
// (its action ran on the way here); the copy and paste chords use the clipboard (when there is
// one), select-all selects the focused pane's text, Backspace, Delete and Ctrl+X may erase a
// Codex prompt's selection; any other key is encoded for the focused pane's terminal and written
// to its session, which brings a scrolled-back view to the live screen. The find chord asks for
// the focused pane's find bar through the request.
WindowKeyOutcome handle_window_key(app::App& app, actions::PaneLifecycle& panes, const app::KeyPressed& press,
                                   clipboard::Clipboard* clipboard, const OverlayRequest& request);

enum class KeyWrite {
  none,  // no live pane is focused or the key has no encoding
  typed,
  // Into a shell pane whose bell was not waiting for an answer: no state a view reads changed.
  typed_quietly,
};

// The encoded key written to the focused pane's session (its selection ends and its view goes
// to the live screen).
KeyWrite write_key_to_focused_pane(app::App& app, const input::KeyPress& key,
                                   const std::optional<std::string>& text);

}  // namespace velbrin::handlers
