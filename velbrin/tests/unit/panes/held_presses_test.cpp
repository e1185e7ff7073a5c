// Presses panes still hold after the button went up elsewhere, and the selection auto-scroll.

#include "panes/held_presses.h"

#include <gtest/gtest.h>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

using dock::PaneId;

constexpr std::uint8_t kPressed = 0;
constexpr std::uint8_t kDragged = 1;
constexpr std::uint8_t kAbove = 0;
constexpr std::uint8_t kBelow = 1;

TEST(HeldPresses, TheNewestPressSurvivesOnlyWhileTheButtonIsDown) {
  struct Case {
    const char* name;
    std::vector<HeldPress> presses;
    bool down;
    std::vector<PaneId> released;
  };
  const std::vector<Case> cases{
      {"button up: all", {{PaneId{1}, 4}, {PaneId{2}, 9}}, false, {PaneId{1}, PaneId{2}}},
      {"button down: all but the newest",
       {{PaneId{1}, 9}, {PaneId{2}, 4}, {PaneId{3}, 7}},
       true,
       {PaneId{2}, PaneId{3}}},
      {"equal stamps: the last one stays", {{PaneId{1}, 5}, {PaneId{2}, 5}}, true, {PaneId{1}}},
      {"nothing held", {}, true, {}},
  };
  for (const Case& test : cases)
    EXPECT_EQ(select_presses_to_release(test.presses, test.down), test.released) << test.name;
}

struct TwoWindows {
  app::App app;
  runtime::WindowId first{3001};
  runtime::WindowId second{3002};
  PaneId a;
  PaneId b;
  TwoWindows() {
    for (const runtime::WindowId id : {first, second})
      app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, id, runtime::WindowKind::Main});
    a = add_pane(first);
    b = add_pane(second);
  }
  PaneId add_pane(runtime::WindowId window) {
    const PaneId pane = app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(20, 4))});
    auto& tree = app.window_states.at(window).dock;
    tree.insert_tab(tree.root, 0, pane);
    return pane;
  }
  pane_state::PaneViewState& view(PaneId pane) { return *app.panes.find(pane)->view; }
  void hold(PaneId pane, std::uint8_t state, std::uint64_t stamp) {
    view(pane).press_state = state;
    view(pane).press_serial = stamp;
  }
};

TEST(HeldPresses, AWindowLosingFocusEndsOnlyItsOwnPanesPresses) {
  TwoWindows w;
  w.hold(w.a, kDragged, 1);
  w.hold(w.b, kPressed, 2);
  EXPECT_EQ(held_mouse_presses(w.app), (std::vector<HeldPress>{{w.a, 1}, {w.b, 2}}));
  app::app_update(w.app, workspace::WindowUnfocused{w.second}, {});
  EXPECT_EQ(w.view(w.b).press_state, pane_state::kNoPress);
  EXPECT_EQ(w.view(w.a).press_state, kDragged) << "presses in other windows stay";

  // With the button still down the newest press is the drag going on.
  w.hold(w.b, kPressed, 5);
  app::app_update(w.app, workspace::PointerGrabsReleased{}, {.primary_button_down = [] { return true; }});
  EXPECT_EQ(w.view(w.a).press_state, pane_state::kNoPress);
  EXPECT_EQ(w.view(w.b).press_state, kPressed);
}

TEST(HeldPresses, SwitchingTabsEndsTheGroupsPressesAndCompositions) {
  TwoWindows w;
  auto& tree = w.app.window_states.at(w.first).dock;
  const PaneId other = w.add_pane(w.first);  // the first and active tab, `a` the second
  w.hold(w.a, kDragged, 1);
  w.view(other).preedit = pane_state::ImePreedit{};
  app::app_update(w.app, panes::TabPressed{w.first, tree.root, 0}, {});
  EXPECT_EQ(w.view(w.a).press_state, kDragged) << "the active tab pressed again switches nothing";
  EXPECT_TRUE(w.view(other).preedit.has_value());

  app::app_update(w.app, panes::TabPressed{w.first, tree.root, 1}, {});
  EXPECT_EQ(w.view(w.a).press_state, pane_state::kNoPress);
  EXPECT_FALSE(w.view(other).preedit.has_value());
}

TEST(HeldPresses, ASelectionDraggedPastAnEdgeScrollsOneRowPerTickWithinTheScrollback) {
  TwoWindows w;
  session::process_terminal_output(*w.app.panes.find(w.a)->terminal, "1\r\n2\r\n3\r\n4\r\n5\r\n6");
  w.hold(w.a, kDragged, 1);
  w.view(w.a).autoscroll_direction = kAbove;
  EXPECT_TRUE(drag_auto_scroll_needed(w.app, w.app));
  const app::UpdateContext held{.primary_button_down = [] { return true; }};
  std::vector<std::uint32_t> offsets;
  for (int i = 0; i < 3; ++i) {
    app::app_update(w.app, DragAutoScrollTick{}, held);
    offsets.push_back(w.view(w.a).scroll_offset);
  }
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{1, 2, 2})) << "two rows of scrollback";

  w.view(w.a).autoscroll_direction = kBelow;
  offsets.clear();
  for (int i = 0; i < 3; ++i) {
    app::app_update(w.app, DragAutoScrollTick{}, held);
    offsets.push_back(w.view(w.a).scroll_offset);
  }
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{1, 0, 0}));

  // The button went up: the drag ends and the view stays where it is.
  w.view(w.a).autoscroll_direction = kAbove;
  app::app_update(w.app, DragAutoScrollTick{}, {});
  EXPECT_EQ(w.view(w.a).scroll_offset, 0u);
  EXPECT_EQ(w.view(w.a).press_state, pane_state::kNoPress);
  EXPECT_FALSE(drag_auto_scroll_needed(w.app, w.app));
}

TEST(HeldPresses, OnlyADockedPaneDraggedPastAnEdgeNeedsTheAutoScrollTicks) {
  TwoWindows w;
  // A session without a tab in any window, dragged past its edge, scrolls nothing anyone sees.
  const PaneId loose = w.app.panes.insert(
      {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(20, 4))});
  w.hold(loose, kDragged, 1);
  w.view(loose).autoscroll_direction = kAbove;
  w.hold(w.b, kDragged, 2);
  EXPECT_FALSE(drag_auto_scroll_needed(w.app, w.app)) << "pane b is held inside its edges";
  w.view(w.b).autoscroll_direction = kBelow;
  EXPECT_TRUE(drag_auto_scroll_needed(w.app, w.app));
}

}  // namespace
}  // namespace velbrin::panes
