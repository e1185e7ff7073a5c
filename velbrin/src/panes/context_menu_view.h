#pragma once

// The menus that float above a window's content: a card of pressable rows, the pane context
// menu built from it at the point where the user right-clicked, and the list of files found for
// a clicked name at the click; both kept inside the window.

#include <optional>
#include <string>
#include <vector>

#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/shortcuts_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

struct MenuItem {
  std::optional<runtime::AppMessage> message;  // none: a status line that cannot be pressed
  std::string label;                           // already translated
  std::optional<std::string> shortcut;
  bool enabled = true;
  bool separator_after = false;
};

runtime::AppElement context_menu_view(const std::vector<MenuItem>& items, const theme::ThemeTokens& palette);

// The line between two groups of a menu card's rows, with 2 above and below it.
runtime::AppElement menu_separator(const theme::ThemeTokens& palette);

// Where a menu of `menu` size opened at `at` is drawn so that it lies inside the window and, where
// the window reaches past the free area of its screen (`screen`, in the window's coordinates),
// inside that area too; the top left corner of that room when it is smaller than the menu.
element::Point menu_position(element::Point at, element::Size menu, element::Size window,
                             const std::optional<element::Rect>& screen = std::nullopt);

// The size a menu of these items takes.
element::Size menu_size(const std::vector<MenuItem>& items);

// The pane's own rows with `room_rows`, the status and actions of the pane's shared room, which
// the root hands in, after them.
std::vector<MenuItem> pane_context_menu_items(const runtime::PanesState& panes,
                                              const runtime::ShortcutsState& shortcuts,
                                              const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                              std::vector<MenuItem> room_rows);

// The list of files a search found for a clicked name, over the window the click was in; a
// press beside it dismisses it.
std::optional<runtime::AppElement> file_match_chooser_layer(const runtime::PanesState& panes,
                                                            const runtime::LookState& look,
                                                            runtime::WindowId id,
                                                            const runtime::WindowState& window);

// The window's open pane context menu, of these items, over the whole window.
runtime::AppElement pane_context_menu_layer(const runtime::LookState& look,
                                            const runtime::WindowState& window,
                                            const std::vector<MenuItem>& items);

}  // namespace velbrin::panes
