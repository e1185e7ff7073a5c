/*
 * Drives divider drags and pane focus through the update function and checks the result in the
 * dock tree and in the laid-out window view. Each test builds its own window with two panes, sends
 * messages into the app and reads the state back. A drag runs from a divider press through moves
 * to a release, and its state lives in the window between those messages.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_view.h"
#include "element/probe.h"
#include "panes/terminal_pane.h"
#include "vt/shared_screen.h"
#include "workspace/dock_area.h"

namespace velbrin::workspace {
namespace {

constexpr runtime::WindowId kWindow{1};

// Two panes side by side in a 1280 × 800 window without side panel: the dock area is the
// whole width between title bar and status bar.
struct SideBySide {
  app::App app;
  app::UpdateContext context;
  dock::PaneId left;
  dock::PaneId right;
  dock::NodeId split;

  SideBySide() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    window().window_size = {1280, 800};
    window().side_panel_collapsed = true;
    left = add_pane();
    right = add_pane();
    tree().insert_tab(tree().root, 0, left);
    // Needs a focused group, which is dereferenced here, so the first pane goes in before the
    // split. The new right group ends up with the focus.
    tree().split_group(*tree().focused, dock::SplitDirection::Right, right);
    // Read after the split, when the root is the split node that the divider messages name.
    split = tree().root;
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  dock::DockTree& tree() { return window().dock; }
  dock::PaneId add_pane() {
    return app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  void pointer_at(float x, float y) {
    std::lock_guard lock(app.pointer_positions->lock);
    app.pointer_positions->positions[kWindow] = {x, y};
  }
  void send(runtime::AppMessage message) { app::app_update(app, std::move(message), context); }
  // Builds the view from the current state on each call, so a width always reflects the messages
  // sent before it. The pane must be present in that view.
  float pane_width(dock::PaneId pane) {
    // A deque keeps references to its earlier elements valid while it grows, and each view lives
    // as long as the fixture.
    roots.push_back(app::window_view(app, kWindow));
    element::Probe<runtime::AppMessage> probe(roots.back(), {1280, 800});
    return probe.rect(*probe.find_id(panes::terminal_pane_widget_id(pane))).width;
  }
  std::deque<runtime::AppElement> roots;
};

TEST(DividerDrag, TheDividerFollowsThePointerUntilTheButtonIsReleased) {
  SideBySide s;
  // The dock area starts right of the view strip, which stays while the panel is collapsed.
  EXPECT_EQ(dock_area_rect(s.window()), (dock::IntRect{44, 28, 1280, 776}));
  // The area is 1280 - 44 = 1236 wide, so two panes of 616 leave about 4 for the divider.
  EXPECT_NEAR(s.pane_width(s.left), 616, 1);
  // The press message has no coordinates, so the pointer position is set first. Travel counts from
  // here: 840 - 640 = 200 turns 616 into 816 on the left and 416 on the right.
  s.pointer_at(640, 400);
  s.send(SplitDividerPressed{kWindow, s.split, 0});
  ASSERT_TRUE(s.window().drag.has_value());
  s.send(DragMoved{kWindow, 740, 420});
  // Offsets count from the press and do not add up: 100 and then 200 give 816, not 916.
  s.send(DragMoved{kWindow, 840, 380});
  EXPECT_NEAR(s.pane_width(s.left), 816, 2);
  EXPECT_NEAR(s.pane_width(s.right), 416, 2);

  s.send(PointerGrabsReleased{});
  EXPECT_FALSE(s.window().drag.has_value());
  s.send(DragMoved{kWindow, 200, 400});
  EXPECT_NEAR(s.pane_width(s.left), 816, 2) << "moves after the release change nothing";
}

TEST(DividerDrag, PressesAndMovesOnSplitsThatAreGoneAreIgnored) {
  SideBySide s;
  s.send(SplitDividerPressed{kWindow, dock::NodeId{99}, 0});
  s.send(SplitDividerPressed{kWindow, *s.tree().focused, 0});  // a tab group, not a split
  s.send(SplitDividerPressed{runtime::WindowId{5}, s.split, 0});
  EXPECT_FALSE(s.window().drag.has_value());

  s.send(SplitDividerPressed{kWindow, s.split, 0});
  ASSERT_TRUE(s.window().drag.has_value());
  // Closing a pane collapses the split under the held button.
  s.tree().remove_tab(s.tree().find_pane(s.right)->group, 0);
  // The tree was changed directly, so the drag outlives its split until this move finds the split
  // gone and ends it.
  s.send(DragMoved{kWindow, 900, 400});
  EXPECT_FALSE(s.window().drag.has_value());
}

TEST(PaneFocus, APressInAPaneFocusesItsGroupAndWindow) {
  SideBySide s;
  app::handle_window_opened(
      s.app, runtime::WindowOpened{std::nullopt, runtime::WindowId{2}, runtime::WindowKind::Main});
  // Window 2 takes the focus first, so the press below has to bring it back to kWindow.
  app::handle_window_focused(s.app, runtime::WindowId{2});
  ASSERT_EQ(s.tree().focused, s.tree().find_pane(s.right)->group);
  s.send(panes::PaneTerminalEvent{runtime::terminal_event::Focus{}, s.left});
  EXPECT_EQ(s.tree().focused, s.tree().find_pane(s.left)->group);
  EXPECT_EQ(s.app.last_focused_window, kWindow);
  // A pane in no window changes nothing.
  s.send(panes::PaneTerminalEvent{runtime::terminal_event::Focus{}, dock::PaneId{77}});
  EXPECT_EQ(s.tree().focused, s.tree().find_pane(s.left)->group);
}

}  // namespace
}  // namespace velbrin::workspace
