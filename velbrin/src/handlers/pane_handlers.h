#pragma once

// The handlers on the road of a key press and of the tab strip: new tabs, closing and selecting
// tabs, dock shortcuts, and keys that go on to the focused pane's session.

#include "actions/dock_shortcuts.h"
#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"
#include "clipboard/clipboard.h"

namespace velbrin::handlers {

app::Task handle_open_new_tab(app::App& app, actions::PaneLifecycle& panes);
app::Task handle_close_tab(app::App& app, actions::PaneLifecycle& panes, const app::CloseTab& close);
app::Task handle_tab_pressed(app::App& app, const app::TabPressed& pressed);

// The pane's widget reports a new grid: the screen reflows and the child's terminal is resized
// (only when the size really changed); the other tabs of its group take the same grid.
app::Task handle_pane_resized(app::App& app, const app::PaneResized& resized);
// A press in a pane: its tab is selected and its group and window take the focus.
app::Task handle_pane_focus(app::App& app, dock::PaneId pane);
// Text a pane's input method committed goes to its session as typed.
app::Task handle_pane_commit(app::App& app, dock::PaneId pane, const std::string& text);

// A key pressed in a window: a dock chord runs its action, the copy and paste chords use the
// clipboard (when there is one); any other key is encoded for the focused pane's terminal and written to
// its session.
app::Task handle_window_key(app::App& app, actions::PaneLifecycle& panes, const app::KeyPressed& press,
                            clipboard::Clipboard* clipboard);

// The encoded key written to the focused pane's session; false when no live pane is focused
// or the key has no encoding.
bool write_key_to_focused_pane(app::App& app, const input::KeyPress& key,
                               const std::optional<std::string>& text);

}  // namespace velbrin::handlers
