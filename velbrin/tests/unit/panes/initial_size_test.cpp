/*
 * Pins down the columns and rows that estimated_terminal_size derives from a window's size and
 * kind, its side panel and the cell size. Windows are opened through the app's own bookkeeping and
 * then given their size by hand, so the expected grids follow from plain numbers.
 */
#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "panes/initial_size.h"

namespace velbrin::pane_table {
namespace {

TEST(EstimatedTerminalSize, TheTargetWindowsDockAtTheCellSize) {
  struct Case {
    const char* name;
    runtime::WindowKind kind;
    bool panel_collapsed;
    element::Size window;
    element::Size cell;
    pane_state::GridSize expected;
  };
  // The bare 1280 / 10 and 800 / 20 would give 128 × 40, so the 127 × 35 expected for the detached
  // window shows that space is taken off there too. The tiny window has room for 5 × 2 at most,
  // which is raised to 8 × 4.
  const Case cases[] = {
      {"panel collapsed to its rail", runtime::WindowKind::Main, true, {1280, 800}, {10, 20}, {122, 35}},
      // 44 + 8 + clamp(0.24 × 1236, 240, 340) = 348.64 of inset.
      {"panel open", runtime::WindowKind::Main, false, {1280, 800}, {10, 20}, {92, 35}},
      {"detached window", runtime::WindowKind::Detached, false, {1280, 800}, {10, 20}, {127, 35}},
      {"tiny window keeps the minimum extents",
       runtime::WindowKind::Detached,
       false,
       {50, 50},
       {10, 20},
       {8, 4}},
      {"no cell size yet", runtime::WindowKind::Main, true, {1280, 800}, {0, 0}, panes::kFallbackGrid},
      {"cells larger than the window",
       runtime::WindowKind::Detached,
       false,
       {50, 50},
       {200, 200},
       panes::kFallbackGrid},
  };
  for (const Case& c : cases) {
    app::App app;
    app.cell_size = c.cell;
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, {3}, c.kind});
    app.window_states.at({3}).window_size = c.window;
    app.window_states.at({3}).side_panel_collapsed = c.panel_collapsed;
    EXPECT_EQ(panes::estimated_terminal_size(app, app), c.expected) << c.name;
  }
}

TEST(EstimatedTerminalSize, TheLastFocusedWindowIsChosen) {
  app::App app;
  app.cell_size = {10, 20};
  EXPECT_EQ(panes::estimated_terminal_size(app, app), panes::kFallbackGrid) << "no window";
  for (const std::uint64_t id : {1, 2}) {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, {id}, runtime::WindowKind::Detached});
    app.window_states.at({id}).window_size = {id * 500.0f, 800};
  }
  // Window 2 is 1000 units wide and window 1 is 500, so the column count alone tells which one was
  // chosen. Focusing 1 after 2 shows that the order of opening does not decide.
  app::handle_window_focused(app, {2});
  EXPECT_EQ(panes::estimated_terminal_size(app, app).columns, 99);
  app::handle_window_focused(app, {1});
  EXPECT_EQ(panes::estimated_terminal_size(app, app).columns, 49);
}

}  // namespace
}  // namespace velbrin::pane_table
