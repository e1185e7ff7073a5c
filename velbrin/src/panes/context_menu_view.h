#pragma once

// The menus that float above a window's content: a card of pressable rows, the pane context
// menu built from it at the point where the user right-clicked, and the list of files found for
// a clicked name at the click; both kept inside the window.

#include <optional>
#include <string>
#include <vector>

#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/shortcuts_state.h"
#include "app_runtime/view_element.h"
#include "workspace/state.h"

namespace velbrin::view {

struct MenuItem {
  std::optional<app::AppMessage> message;  // none: a status line that cannot be pressed
  std::string label;                       // already translated
  std::optional<std::string> shortcut;
  bool enabled = true;
  bool separator_after = false;
};

AppElement context_menu_view(const std::vector<MenuItem>& items, const theme::ThemeTokens& palette);

// The line between two groups of a menu card's rows, with 2 above and below it.
AppElement menu_separator(const theme::ThemeTokens& palette);

// Where a menu of `menu` size opened at `at` is drawn so that it lies inside the window and, where
// the window reaches past the free area of its screen (`screen`, in the window's coordinates),
// inside that area too; the top left corner of that room when it is smaller than the menu.
app::Point menu_position(app::Point at, element::Size menu, app::Size window,
                         const std::optional<app::Rect>& screen = std::nullopt);

// The size a menu of these items takes.
element::Size menu_size(const std::vector<MenuItem>& items);

std::vector<MenuItem> pane_context_menu_items(const app::PanesState& panes,
                                              const app::ShortcutsState& shortcuts,
                                              const app::WorkspaceState& workspace, dock::PaneId pane);

// The list of files a search found for a clicked name, over the window the click was in; a
// press beside it dismisses it.
std::optional<AppElement> file_match_chooser_layer(const app::PanesState& panes, const app::LookState& look,
                                                   app::WindowId id, const app::WindowState& window);

// The window's open pane context menu over the whole window, none while it has none.
std::optional<AppElement> pane_context_menu_layer(const app::PanesState& panes,
                                                  const app::ShortcutsState& shortcuts,
                                                  const app::WorkspaceState& workspace,
                                                  const app::LookState& look, const app::WindowState& window);

}  // namespace velbrin::view
