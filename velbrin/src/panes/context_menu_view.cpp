/*
 * Turns lists of menu items into drawn menus and places them inside a window. The pane menu and
 * the file match chooser share one path: placed_menu measures the items, menu_position clamps the
 * wanted point, and context_menu_view draws the rows there. Each layer stacks that over an area
 * filling the window, whose press message dismisses the menu. Measuring and drawing are separate,
 * so both must agree on which separators count.
 */
#include "panes/context_menu_view.h"

#include <algorithm>
#include <iterator>

#include "panes/dock_requests.h"
#include "panes/file_open_messages.h"
#include "panes/messages.h"
#include "panes/test_agent_request.h"
#include "runtime/dock_actions.h"
#include "shared_widgets/small_builders.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::panes {
namespace {

// These sizes shape the drawn menu only. menu_size passes just row and separator counts to
// shared_widgets::context_menu_size, so a change here must be matched there or menus are placed by
// a wrong size.
constexpr float kRowHeight = 28;
constexpr float kRowSpacing = 2;
constexpr float kMenuPadding = 4;
// With the padding of 4 on both sides the card is 228 wide.
constexpr float kMenuContentWidth = 220;
constexpr float kLabelSpacing = 12;
// Top, right, bottom, left: a row of 28 keeps 20 for its label.
constexpr element::Padding kRowPadding{4, 8, 4, 8};

// A status line keeps to its row: one line, cut where the menu ends, so a long line never runs
// over the row below it.
runtime::AppElement status_row(const MenuItem& item, const theme::ThemeTokens& palette) {
  return runtime::ui::container(runtime::label(item.label, 12, palette.color(theme::ThemeSlot::text_disabled))
                                    .wrapping(element::Wrapping::elide))
      .width(element::Length::fill())
      .height(kRowHeight)
      .padding(kRowPadding)
      .align_y(element::Align::center);
}

runtime::AppElement menu_row(const MenuItem& item, const theme::ThemeTokens& palette) {
  // Label and shortcut both turn to the disabled colour when the item is not enabled.
  const element::Color text =
      palette.color(item.enabled ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_disabled);
  const element::Color hint =
      palette.color(item.enabled ? theme::ThemeSlot::text_secondary : theme::ThemeSlot::text_disabled);
  std::vector<runtime::AppElement> parts;
  parts.push_back(runtime::label(item.label, 13, text));
  // The space between takes up the spare width and pushes the shortcut to the right edge.
  parts.push_back(runtime::ui::horizontal_space());
  if (item.shortcut) parts.push_back(runtime::label(*item.shortcut, 11, hint));
  runtime::AppElement row = runtime::ui::row(std::move(parts))
                                .spacing(kLabelSpacing)
                                .width(element::Length::fill())
                                .align_y(element::Align::center);
  // An item without a message is a status line, whatever its enabled flag says, and the row built
  // above is not used for it.
  if (!item.message) return status_row(item, palette);
  runtime::AppElement button =
      runtime::ui::button(std::move(row))
          .width(element::Length::fill())
          .height(kRowHeight)
          .padding(kRowPadding)
          .style(widget_style::row_button_style(palette.color(theme::ThemeSlot::hover),
                                                element::Color{0, 0, 0, 0}, text));
  // A disabled item is still drawn as a button of the same size, but gets no press message, so it
  // does nothing.
  if (item.enabled) button = std::move(button).on_press(*item.message);
  return button;
}

// The line after an entry that ends a group, in `border`.
runtime::AppElement separator_rule(const theme::ThemeTokens& palette) {
  return runtime::ui::horizontal_rule(1).style(
      widget_style::rule_style(palette.color(theme::ThemeSlot::border)));
}

std::size_t separator_count(const std::vector<MenuItem>& items) {
  // Leave early, because end() - 1 below has no meaning for an empty list.
  if (items.empty()) return 0;
  // The last item is skipped, as nothing follows it to be set apart: flags on the fourth and
  // seventh of seven items count as 1, and an eighth item makes it 2.
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end() - 1,
                                                [](const MenuItem& item) { return item.separator_after; }));
}

}  // namespace

element::Size menu_size(const std::vector<MenuItem>& items) {
  return shared_widgets::context_menu_size(items.size(), separator_count(items), 1.0f);
}

runtime::AppElement context_menu_view(const std::vector<MenuItem>& items, const theme::ThemeTokens& palette) {
  std::vector<runtime::AppElement> rows;
  for (std::size_t i = 0; i < items.size(); ++i) {
    rows.push_back(menu_row(items[i], palette));
    // Same rule as separator_count: a flag on the last item draws no line. If the two differ, the
    // measured height no longer fits the menu.
    if (items[i].separator_after && i + 1 < items.size()) rows.push_back(separator_rule(palette));
  }
  return runtime::ui::container(
             runtime::ui::column(std::move(rows)).spacing(kRowSpacing).width(kMenuContentWidth))
      .padding(element::Padding::all(kMenuPadding))
      .style(widget_style::menu_card_style(palette, 1.0f));
}

runtime::AppElement menu_separator(const theme::ThemeTokens& palette) {
  return runtime::ui::container(separator_rule(palette)).padding(element::Padding{2, 0, 2, 0});
}

// Moves the point left or up just far enough for the menu to fit. In a window 800 wide, a menu of
// 228 asked for at 750 lands at 572. All values are in the window's own coordinates, the screen
// area included.
element::Point menu_position(element::Point at, element::Size menu, element::Size window,
                             const std::optional<element::Rect>& screen) {
  element::Rect free{0, 0, window.width, window.height};
  // A window wholly off its screen's free area keeps the menu inside the window alone.
  if (screen) {
    const element::Rect shared = free.intersect(*screen);
    // Areas that miss each other or touch only at an edge share no width or height, and then the
    // whole window stays free.
    if (shared.width > 0 && shared.height > 0) free = shared;
  }
  // The inner max covers a menu larger than the free area: 200 - 228 is negative, so the limit
  // becomes free.x and the menu starts at the left edge, overflowing on the far side. The y axis
  // works alike.
  return {std::min(std::max(at.x, free.x), std::max(free.x + free.width - menu.width, free.x)),
          std::min(std::max(at.y, free.y), std::max(free.y + free.height - menu.height, free.y))};
}

std::vector<MenuItem> pane_context_menu_items(const runtime::PanesState& panes,
                                              const runtime::ShortcutsState& shortcuts,
                                              const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                              std::vector<MenuItem> room_rows) {
  // Stays false when the pane has no session; the menu is still built, with its selection items
  // disabled.
  bool has_selection = false;
  if (const pane_table::PaneSession* session = panes.panes.find(pane)) {
    // The selection belongs to the view, so it is read under the view's lock, which is released
    // before the items are built.
    std::lock_guard lock(session->view->lock);
    has_selection = session->view->selection.has_value();
  }
  // The chords our handlers answer to.
  const std::string modifier(shortcuts.shortcut_labels.primary_modifier);
  using namespace runtime::terminal_event;
  // Wraps a terminal event with the pane's id, so that a chosen item acts on the pane the menu was
  // opened for, not on whichever has focus later.
  const auto event = [pane](runtime::TerminalEvent e) {
    return runtime::AppMessage(PaneTerminalEvent{e, pane});
  };
  // Each entry gives message, label, shortcut, enabled and separator_after. The items that need a
  // selection stay in place when there is none, so the menu keeps its layout.
  std::vector<MenuItem> items = {
      {event(Copy{}), ui_text::localized_text("Copy"), modifier + "+Shift+C", has_selection, false},
      {PasteSelection{pane}, ui_text::localized_text("Insert selection"), std::nullopt, has_selection, false},
      {event(Paste{}), ui_text::localized_text("Paste"), modifier + "+Shift+V", true, false},
      {event(SelectAll{}), ui_text::localized_text("Select All"), modifier + "+Shift+A", true, true},
      {event(Refresh{}), ui_text::localized_text("Reformat"), std::nullopt, true, false},
      {TestAgentDialogOpened{pane.value}, ui_text::localized_text("Send to test agent"), std::nullopt,
       has_selection, false},
      {event(OpenFind{}), ui_text::localized_text("Find…"), modifier + "+F", true, true},
  };
  // The caller's rows come after Find…, whose separator is drawn only if something does follow it.
  std::ranges::move(room_rows, std::back_inserter(items));
  // A torn-off tab's way back that needs no drag.
  const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, pane);
  // A pane that no window shows gets the end iterator and so no docking entry.
  const auto window = place ? workspace.window_states.find(place->window) : workspace.window_states.end();
  if (window != workspace.window_states.end() && window->second.kind == runtime::WindowKind::Detached) {
    // Mark the item that is last so far, Find… or the last of the caller's rows, before the push
    // makes the new entry the last one.
    items.back().separator_after = true;
    // The message names the window, not the pane.
    items.push_back({panes::DockBackRequested{place->window},
                     ui_text::localized_text("Dock back to main window"), std::nullopt, true, false});
  }
  return items;
}

namespace {

// The free area of the window's screen in the window's own coordinates; none until known.
std::optional<element::Rect> screen_area_in_window(const runtime::WindowState& window) {
  // Screen area and position must both be known; without either, the menu is kept inside the
  // window only.
  if (!window.screen_area || !window.position) return std::nullopt;
  // Subtracting the window's position moves the area into window coordinates. For a window at x
  // 1500 on an area from 0 to 1920, the area runs from -1500 to 420, so a menu 228 wide starts at
  // 192 at most.
  return element::Rect{window.screen_area->x - window.position->x, window.screen_area->y - window.position->y,
                       window.screen_area->width, window.screen_area->height};
}

// The menu drawn at `at`, kept inside the window and its screen, over the whole window.
runtime::AppElement placed_menu(const std::vector<MenuItem>& items, element::Point at,
                                const runtime::LookState& look, const runtime::WindowState& window) {
  const element::Point place =
      menu_position(at, menu_size(items), window.window_size, screen_area_in_window(window));
  // The container fills the window and its top and left padding push the menu to the computed
  // point.
  return runtime::ui::container(context_menu_view(items, look.theme))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .padding(element::Padding{place.y, 0, 0, place.x});
}

}  // namespace

std::optional<runtime::AppElement> file_match_chooser_layer(const runtime::PanesState& panes,
                                                            const runtime::LookState& look,
                                                            runtime::WindowId id,
                                                            const runtime::WindowState& window) {
  // The choice belongs to one window; the others get no layer.
  if (!panes.file_link_choice || panes.file_link_choice->window != id) return std::nullopt;
  std::vector<MenuItem> items;
  const std::vector<std::string>& candidates = panes.file_link_choice->candidates;
  // A row sends the index of its candidate, not the path, so the list must keep its order while
  // the chooser is open.
  for (std::size_t i = 0; i < candidates.size(); ++i)
    items.push_back({FileLinkCandidateChosen{i}, candidates[i], std::nullopt, true, false});
  runtime::AppElement outside =
      runtime::ui::mouse_area(runtime::ui::space(element::Length::fill(), element::Length::fill()))
          .on_press(FileLinkCandidatesDismissed{})
          .id("file-match-chooser-outside");
  // The outside area comes first and so lies beneath the menu.
  return runtime::ui::stack(std::move(outside),
                            placed_menu(items, panes.file_link_choice->position, look, window));
}

// Call this only for a window whose context_menu is set, since its pane and point are read without
// a check. The items must be for that same pane, because the focus event sent from outside the
// menu goes to it.
runtime::AppElement pane_context_menu_layer(const runtime::LookState& look,
                                            const runtime::WindowState& window,
                                            const std::vector<MenuItem>& items) {
  // A press beside the menu closes it and gives the pane back its focus, as a press in it would.
  runtime::AppElement outside =
      runtime::ui::mouse_area(runtime::ui::space(element::Length::fill(), element::Length::fill()))
          .on_press(PaneTerminalEvent{runtime::terminal_event::Focus{}, window.context_menu->pane})
          .id("pane-context-menu-outside");
  return runtime::ui::stack(std::move(outside), placed_menu(items, window.context_menu->at, look, window));
}

}  // namespace velbrin::panes
