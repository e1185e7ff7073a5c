/*
 * Checks that the columns and rows worked out for a dock group agree with where the window lays
 * out its terminal. A Desk supplies a focused main window of a chosen size with fixed cell
 * metrics; panes are inserted first and docked afterwards. The computed grids are then held
 * against rectangles probed from the built view, or against a forecast made before docking.
 * Docking calls name no target group, so the order in which panes are docked shapes the tree.
 */
#include "panes/pane_grids.h"

#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "pane_state/pane_grid.h"
#include "panes/pane_chrome.h"
#include "panes/terminal_pane.h"
#include "runtime/dock_actions.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

constexpr runtime::WindowId kWindow{1};

// A focused main window of the given size with cells of 9 × 17 units.
struct Desk {
  app::App app;

  explicit Desk(element::Size size) {
    app.cell_size = {9, 17};
    app.terminal_padding = {6, 4};
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    app.window_states.at(kWindow).window_size = size;
  }
  // The pane is only in the table: until the caller docks it, no group holds it and
  // grid_of_group_holding() finds nothing.
  dock::PaneId live_pane() {
    return app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  // Empty when the pane is not docked, and also when its group has no grid, as in a window of
  // unknown size.
  std::optional<pane_state::GridSize> grid_of_group_holding(dock::PaneId pane) {
    const std::optional<runtime::PaneLocation> place = runtime::locate_pane(app, pane);
    if (!place) return std::nullopt;
    for (const GroupGrid& grid : window_group_grids(app, app, app::window_content(app), kWindow))
      if (grid.group == place->group) return grid.grid;
    return std::nullopt;
  }
};

TEST(PaneGrids, TheTerminalAreaOfAGroupIsWhereTheWindowLaysItsTerminalOut) {
  Desk desk({1111, 707});
  const dock::PaneId first = desk.live_pane();
  ASSERT_TRUE(runtime::dock_as_new_tab(desk.app, first));
  const dock::PaneId right = desk.live_pane();
  ASSERT_TRUE(runtime::dock_in_split(desk.app, right, dock::SplitDirection::Right));
  const dock::PaneId below = desk.live_pane();
  ASSERT_TRUE(runtime::dock_in_split(desk.app, below, dock::SplitDirection::Down));

  const runtime::AppElement view = app::window_view(desk.app, kWindow);
  const element::Probe probe(view, {1111, 707});
  for (const dock::PaneId pane : {first, right, below}) {
    const auto place = runtime::locate_pane(desk.app, pane);
    const auto group = probe.find_id("tab-group-" + std::to_string(place->group.value));
    const auto terminal = probe.find_id(terminal_pane_widget_id(pane));
    ASSERT_TRUE(group && terminal) << pane.value;
    // This rectangle is derived from the group's bounds alone, without the view tree; the laid-out
    // widget is the measure it must meet.
    const element::Rect area = terminal_area_in_group(desk.app, probe.rect(*group));
    const element::Rect laid = probe.rect(*terminal);
    EXPECT_FLOAT_EQ(area.x, laid.x) << pane.value;
    EXPECT_FLOAT_EQ(area.y, laid.y) << pane.value;
    EXPECT_FLOAT_EQ(area.width, laid.width) << pane.value;
    EXPECT_FLOAT_EQ(area.height, laid.height) << pane.value;
    const auto grid = desk.grid_of_group_holding(pane);
    ASSERT_TRUE(grid);
    // Only the rows are read, so the width of 1 is a placeholder. The height is widened to whole
    // units: a top of 30.5 and a height of 300 give 331 - 30 = 301.
    EXPECT_EQ(grid->rows,
              pane_state::grid_size_for(1, std::ceil(laid.y + laid.height) - std::floor(laid.y), 9, 17).rows);
    // The grid ends where the pane's scroll bar begins: no column lies under the bar, and no
    // further one would fit beside it.
    const auto bar = probe.find_id("pane-scrollbar-" + std::to_string(pane.value));
    ASSERT_TRUE(bar) << pane.value;
    const float scale = runtime::interface_scale(desk.app.zoom_level);
    const float cell = 9 * scale;
    const float free = (probe.rect(*bar).x - laid.x) * scale;  // widget pixels left of the bar
    // Together the two bounds pin the column count. With cells 9 wide and 400 pixels free, 44
    // columns pass: 396 is at most 402, and 45 would need 405, more than 400. The 2 pixels allow
    // for rounding.
    EXPECT_LE(grid->columns * cell, free + 2) << pane.value << ": " << grid->columns << " columns";
    EXPECT_GT((grid->columns + 1) * cell, free) << pane.value << ": " << grid->columns << " columns";
  }
}

TEST(PaneGrids, APaneAboutToStartGetsTheGridOfThePlaceItIsDockedAt) {
  struct Case {
    const char* name;
    NewPanePlace place;
    bool occupied;  // the focused group already holds a pane
  };
  const Case cases[] = {
      {"first tab of an empty window", AsNewTab{}, false},
      {"second tab", AsNewTab{}, true},
      {"split to the right", BesideFocused{dock::SplitDirection::Right}, true},
      {"split below", BesideFocused{dock::SplitDirection::Down}, true},
      {"split to the left", BesideFocused{dock::SplitDirection::Left}, true},
  };
  for (const Case& c : cases) {
    // A new desk for each case, so that panes docked by one do not change the next one's layout.
    Desk desk({1280, 800});
    if (c.occupied) {
      ASSERT_TRUE(runtime::dock_as_new_tab(desk.app, desk.live_pane()));
    }
    // The forecast must come before the docking below, which changes the layout it is asked about.
    const std::optional<pane_state::GridSize> foreseen =
        new_pane_grid(desk.app, desk.app, app::window_content(desk.app), c.place);
    const dock::PaneId pane = desk.live_pane();
    if (const auto* split = std::get_if<BesideFocused>(&c.place)) {
      ASSERT_TRUE(runtime::dock_in_split(desk.app, pane, split->direction)) << c.name;
    } else {
      ASSERT_TRUE(runtime::dock_as_new_tab(desk.app, pane)) << c.name;
    }
    // Without this check two empty results would compare equal below and the case would pass with
    // no grid at all.
    ASSERT_TRUE(foreseen) << c.name;
    EXPECT_EQ(foreseen, desk.grid_of_group_holding(pane)) << c.name;
  }
}

TEST(PaneGrids, ASplitHalvesTheGroupAndAWindowOfUnknownSizeForeseesNothing) {
  Desk desk({1280, 800});
  ASSERT_TRUE(runtime::dock_as_new_tab(desk.app, desk.live_pane()));
  // The three forecasts start from the same layout, as nothing is docked between them.
  // Dereferencing them relies on the window's size being known.
  const pane_state::GridSize whole =
      *new_pane_grid(desk.app, desk.app, app::window_content(desk.app), AsNewTab{});
  const pane_state::GridSize right = *new_pane_grid(desk.app, desk.app, app::window_content(desk.app),
                                                    BesideFocused{dock::SplitDirection::Right});
  const pane_state::GridSize below = *new_pane_grid(desk.app, desk.app, app::window_content(desk.app),
                                                    BesideFocused{dock::SplitDirection::Down});
  EXPECT_EQ(right.rows, whole.rows);
  // The tolerance covers the division and the space between halves: 101 columns halve to 50, and
  // 48 to 52 are accepted.
  EXPECT_NEAR(right.columns, whole.columns / 2, 2);
  EXPECT_EQ(below.columns, whole.columns);
  EXPECT_NEAR(below.rows, (whole.rows - 2) / 2, 2) << "each half has its own tab bar";

  // An empty size means not yet known. The answer is then no grid, not a grid of zero cells.
  desk.app.window_states.at(kWindow).window_size = {};
  EXPECT_EQ(new_pane_grid(desk.app, desk.app, app::window_content(desk.app), AsNewTab{}), std::nullopt);
  EXPECT_TRUE(window_group_grids(desk.app, desk.app, app::window_content(desk.app), kWindow).empty());
}

}  // namespace
}  // namespace velbrin::panes
