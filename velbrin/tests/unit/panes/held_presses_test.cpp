// Presses panes still hold after the button went up elsewhere, and the selection auto-scroll.

#include "panes/held_presses.h"

#include <gtest/gtest.h>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "pane_pointer/pointer_input.h"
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

// Pane `a` of two windows as a 20 x 4 grid of 10 x 20 pixel cells at the window's origin, fed
// `output` and driven by the pointer as its widget would.
struct PointedPane {
  explicit PointedPane(std::string_view output, std::optional<std::size_t> history_limit = std::nullopt)
      : session(*w.app.panes.find(w.a)),
        context{.screen = session.terminal->screen().get(),
                .bounds = {0, 0, 200, 80},
                .cells = {10, 20, 20, 4, 0, false}} {
    if (history_limit) {
      auto& screen = *session.terminal->screen();
      std::lock_guard lock(screen.mutex);
      vt::set_scrollback_limit(screen.screen, *history_limit);
    }
    print(output);
  }

  std::vector<pane_pointer::PaneOutput> send(const pane_pointer::PointerAction& action, float x, float y) {
    return pane_pointer::pane_pointer_event(w.view(w.a), interaction, context, action,
                                            pane_pointer::PointerPosition{x, y});
  }
  // The selection's text the release copies.
  std::string release(float x, float y) {
    std::string copied;
    for (const pane_pointer::PaneOutput& output : send(pane_pointer::pointer::Released{}, x, y)) {
      if (const auto* text = std::get_if<pane_pointer::pane_output::SelectionText>(&output))
        copied = text->text;
    }
    return copied;
  }
  void print(std::string_view output) { session::process_terminal_output(*session.terminal, output); }
  // What the next frame does with the selection after history was dropped.
  void track_rows() {
    auto& screen = *session.terminal->screen();
    std::lock_guard lock(screen.mutex);
    pane_state::track_selection_rows(w.view(w.a), screen.screen.scrollback_discarded_total,
                                     screen.screen.alternate_active);
  }

  TwoWindows w;
  const pane_table::PaneSession& session;
  pane_pointer::PaneInteraction interaction;
  pane_pointer::PointerContext context;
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

TEST(HeldPresses, ASelectionHeldPastAnEdgeGrowsToTheRowsEachTickScrollsIntoView) {
  // A 20 x 4 pane at the window's origin with 10 x 20 pixel cells, showing 6 to 9 below a
  // scrollback of 1 to 5. Each case presses a row at `press_x` (twice for a word), drags through
  // the heights given at `drag_x` (each crosses an edge, which brings a tick at once, as in the
  // program), lets `ticks` more run and releases where the pointer is. A selection ends before
  // its last cell: one press or drag at x 15 (column 1) takes a row's digit, one at 5 does not.
  struct Case {
    const char* name;
    const char* modes;
    float wheel;  // turned before the press: 1 puts the view three lines back
    int clicks;
    int row;
    float press_x;
    float drag_x;
    std::vector<float> ys;
    int ticks;
    std::uint32_t offset;  // after the ticks
    const char* copied;
  };
  const std::vector<Case> cases{
      {"above the top edge", "", 0, 1, 1, 15, 5, {-10}, 1, 2, "4\n5\n6\n7"},
      {"above, by word", "", 0, 2, 1, 5, 5, {-10}, 1, 2, "4\n5\n6\n7"},
      {"below the bottom edge", "", 1, 1, 1, 5, 15, {100}, 1, 1, "4\n5\n6\n7\n8"},
      {"back inside", "", 0, 1, 2, 15, 5, {-10, 30}, 0, 1, "6\n7\n8"},
      {"a program takes the drag", "\x1b[?1002h", 0, 1, 1, 15, 5, {-10}, 1, 0, ""},
  };
  const app::UpdateContext held{.primary_button_down = [] { return true; }};
  for (const Case& test : cases) {
    PointedPane pane(std::string(test.modes) + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
    TwoWindows& w = pane.w;
    const auto send = [&](const pane_pointer::PointerAction& action, float x, float y) {
      return pane.send(action, x, y);
    };
    const float press_y = 20.0f * test.row + 10;
    if (test.wheel != 0) send(pane_pointer::pointer::Wheel{test.wheel, false}, test.press_x, press_y);
    for (int i = 0; i < test.clicks; ++i) {
      if (i > 0) send(pane_pointer::pointer::Released{}, test.press_x, press_y);
      send(pane_pointer::pointer::Pressed{}, test.press_x, press_y);
    }
    for (const float y : test.ys) {
      send(pane_pointer::pointer::Moved{}, test.drag_x, y);
      app::app_update(w.app, DragAutoScrollTick{}, held);
    }
    for (int i = 0; i < test.ticks; ++i) app::app_update(w.app, DragAutoScrollTick{}, held);
    EXPECT_EQ(w.view(w.a).scroll_offset, test.offset) << test.name;
    EXPECT_EQ(pane.release(test.drag_x, test.ys.back()), test.copied) << test.name;
  }
}

TEST(HeldPresses, HistoryDroppedDuringAHeldDragLeavesTheSelectionEndingOnThePressedLine) {
  // Scrollback 1..5 of at most 5, screen 6..9 and a blank row.
  PointedPane pane("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", 5);
  const app::UpdateContext held{.primary_button_down = [] { return true; }};
  // Press on "8" (row 2), drag above the top.
  pane.send(pane_pointer::pointer::Pressed{}, 15, 50);
  pane.send(pane_pointer::pointer::Moved{}, 5, -10);
  // The program prints two more lines: "1" and "2" leave the history.
  pane.print("\r\nA\r\nB");
  pane.track_rows();
  app::app_update(pane.w.app, DragAutoScrollTick{}, held);
  const std::string copied = pane.release(5, -10);
  // The selection must still end at the pressed "8".
  EXPECT_EQ(copied.back(), '8') << copied;
}

TEST(HeldPresses, HistoryDroppedBeforeAHeldPressMovesLeavesThePressOnItsLine) {
  PointedPane pane("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", 5);
  // Press just after "8" (row 2) and hold it still: no selection yet.
  pane.send(pane_pointer::pointer::Pressed{}, 15, 50);
  pane.print("\r\nA\r\nB");
  pane.track_rows();
  // "8" is on row 0 now: drag onto it.
  pane.send(pane_pointer::pointer::Moved{}, 5, 10);
  EXPECT_EQ(pane.release(5, 10), "8");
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
