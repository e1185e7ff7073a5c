/*
 * Checks that a bookkeeping pass gives each terminal its visibility flag and sets the redraw
 * signal's pacing interval from the windows on screen. A fixture opens windows through the app's
 * own handler and docks panes that have a terminal but no process. The tests change the app state
 * directly and then call update_frame_bookkeeping. Flags and interval are read only after that
 * call, because it is what writes them.
 */
#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "vt/shared_screen.h"
#include "workspace/frame_bookkeeping.h"

namespace velbrin::workspace {
namespace {

using namespace std::chrono_literals;

struct Fixture {
  app::App app;

  // The returned reference is kept while later windows are opened, so the tests rely on
  // window_states not moving its elements.
  runtime::WindowState& open(runtime::WindowId id, element::Size size) {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, id, runtime::WindowKind::Main});
    app.window_states.at(id).window_size = size;
    return app.window_states.at(id);
  }
  dock::PaneId tab(runtime::WindowState& window) {
    const dock::PaneId pane = app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
    // Index 99 lies past the end, so the tab is appended and becomes the active one; the first
    // pane of a group therefore stays at index 0.
    window.dock.insert_tab(*window.dock.focused, 99, pane);
    return pane;
  }
  bool visible(dock::PaneId pane) { return app.panes.find(pane)->terminal->visible.load(); }
};

TEST(FrameBookkeeping, OnlyActiveTabsOfShownWindowsAreVisible) {
  Fixture f;
  runtime::WindowState& main = f.open({1}, {1280, 800});
  const dock::PaneId hidden_tab = f.tab(main);
  const dock::PaneId active_tab = f.tab(main);
  const dock::PaneId split = f.app.panes.insert(
      {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  main.dock.split_group(*main.dock.focused, dock::SplitDirection::Right, split);
  runtime::WindowState& minimized = f.open({2}, {1280, 800});
  minimized.minimized = true;
  const dock::PaneId in_minimized = f.tab(minimized);
  runtime::WindowState& covered = f.open({3}, {1280, 800});
  covered.covered = true;
  const dock::PaneId in_covered = f.tab(covered);

  EXPECT_EQ(shown_panes(f.app), (std::unordered_set<dock::PaneId>{active_tab, split}));
  redraw::RedrawSignal signal;
  update_frame_bookkeeping(f.app, f.app, signal);
  EXPECT_TRUE(f.visible(active_tab));
  EXPECT_TRUE(f.visible(split));
  for (const dock::PaneId pane : {hidden_tab, in_minimized, in_covered})
    EXPECT_FALSE(f.visible(pane)) << pane.value;
  // Selecting the other tab shows it at the next pass.
  main.dock.set_active_tab(main.dock.find_pane(hidden_tab)->group, 0);
  update_frame_bookkeeping(f.app, f.app, signal);
  EXPECT_TRUE(f.visible(hidden_tab));
  EXPECT_FALSE(f.visible(active_tab));
}

TEST(FrameBookkeeping, LargeWindowsPaceTerminalFrames) {
  Fixture f;
  f.app.scale_factor = 1 / 1.2f;  // a physical scale of 1 at interface level 0
  redraw::RedrawSignal signal;
  // 1800 × 1200 is 2,160,000 pixels, which stays unpaced even with a visible pane.
  runtime::WindowState& small = f.open({1}, {1800, 1200});
  f.tab(small);
  update_frame_bookkeeping(f.app, f.app, signal);
  EXPECT_EQ(signal.terminal_frame_interval_in_force(), 0us);
  runtime::WindowState& large = f.open({2}, {2600, 1600});  // 4,160,000 pixels
  update_frame_bookkeeping(f.app, f.app, signal);
  EXPECT_EQ(signal.terminal_frame_interval_in_force(), 0us) << "a window without a visible pane is not paced";
  f.tab(large);
  update_frame_bookkeeping(f.app, f.app, signal);
  EXPECT_EQ(signal.terminal_frame_interval_in_force(), 64ms);
  // Minimizing hides the large window's only pane, so the interval must fall back to zero at the
  // next pass and not keep its 64 ms.
  large.minimized = true;
  update_frame_bookkeeping(f.app, f.app, signal);
  EXPECT_EQ(signal.terminal_frame_interval_in_force(), 0us);
}

}  // namespace
}  // namespace velbrin::workspace
