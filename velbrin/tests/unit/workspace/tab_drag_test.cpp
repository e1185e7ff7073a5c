// Tab drags without a display: App + messages in, dock trees, previews and tasks out.

#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "tab_strip/tab_scroll.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"
#include "workspace/dock_shortcuts.h"
#include "workspace/tab_drag.h"

namespace velbrin::workspace {
namespace {

using dock::NodeId;
using dock::PaneId;

// Far above the identifiers that new windows take in this process.
constexpr runtime::WindowId kMain{1001};
// The offset is not zero, so window points and screen points differ in every test: window point
// (50, 40) is screen point (150, 140). A missing conversion shows up as an error of 100.
constexpr element::Point kMainAt{100, 100};

// Starts no sessions and only notes which panes were asked to close, in the order of the calls.
// The panes stay in the app's table.
struct RecordingPanes : panes::PaneLifecycle {
  std::vector<PaneId> closed;
  std::optional<PaneId> start_default_shell(pane_state::GridSize) override { return std::nullopt; }
  std::optional<PaneId> start_from_profile(std::string_view, pane_state::GridSize) override {
    return std::nullopt;
  }
  void close_session_of_pane(PaneId pane) override { closed.push_back(pane); }
};

// The main window at (100, 100), 1280 × 800, without side panel: its dock area is
// {0, 28, 1280, 776}. `left` holds two tabs, `right` one.
struct Workspace {
  testing_support::TempFolder config;  // a saved layout goes here, never to the user's folder
  app::App app;
  RecordingPanes panes;
  app::UpdateContext context{.panes = &panes, .config_dir = config.path()};
  NodeId left;
  NodeId right;

  // Panes are numbered in the order they are added, so the left group holds 0 and 1, the right
  // group holds 2, and the next pane a test adds is 3. The expected shapes depend on this. The
  // focus is set explicitly to give the tests a fixed starting point.
  Workspace() {
    open(kMain, runtime::WindowKind::Main, kMainAt, {1280, 800});
    tree().insert_tab(tree().root, 0, add_pane());
    tree().insert_tab(tree().root, 1, add_pane());
    left = tree().root;
    right = *tree().split_group(left, dock::SplitDirection::Right, add_pane());
    tree().focused = left;
  }
  void open(runtime::WindowId id, runtime::WindowKind kind, element::Point at, element::Size size) {
    // Opening creates the window's state, which the geometry report and the collapsed panel then
    // change, so it has to come first. Without a reported position a window can't be hit by a
    // drag.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, id, kind});
    app::handle_window_geometry(app, WindowGeometryChanged{id, at, size});
    app.window_states.at(id).side_panel_collapsed = true;
  }
  runtime::WindowState& window(runtime::WindowId id = kMain) { return app.window_states.at(id); }
  dock::DockTree& tree(runtime::WindowId id = kMain) { return window(id).dock; }
  PaneId add_pane(std::optional<std::string> launch_id = std::nullopt) {
    return app.panes.insert({.label = "shell",
                             .launch_session_id = std::move(launch_id),
                             .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  void pointer_at(runtime::WindowId id, element::Point at) {
    // The positions are shared data behind their own lock, so even a test has to take it before
    // writing.
    std::lock_guard lock(app.pointer_positions->lock);
    app.pointer_positions->positions[id] = at;
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // Press a tab at a window point, then move (window points of the same window).
  void press(runtime::WindowId id, NodeId group, std::uint64_t tab, element::Point at) {
    // TabPressed carries no coordinates. The press point is taken from the recorded pointer
    // position, so this must be set before the message is sent.
    pointer_at(id, at);
    send(panes::TabPressed{id, group, tab});
  }
  // Valid only while a drag is armed; a release clears pane_drag.
  runtime::DragPreview preview() const { return app.pane_drag->preview; }
};

// Writes one pair of brackets per group, with the pane identifiers in tab order and a star after
// the active one: `[0 1*][2*]` is a group showing pane 1 beside a group with pane 2 alone.
std::string shape(const dock::DockTree& tree) {
  std::string text;
  for (const NodeId group : tree.all_leaves()) {
    const auto tabs = tree.tabs_of(group);
    text += "[";
    for (std::size_t i = 0; i < tabs->panes.size(); ++i) {
      text += (i ? " " : "") + std::to_string(tabs->panes[i].value) + (i == tabs->active ? "*" : "");
    }
    text += "]";
  }
  return text;
}

// Gives null when the index is past the end or the item there is not a ready message. The pointer
// refers into `task`, so callers keep the task in a variable while they use the result.
const runtime::AppMessage* ready_message(const runtime::Task& task, std::size_t at = 0) {
  if (at >= task.items.size()) return nullptr;
  const auto* ready = std::get_if<runtime::ReadyMessage>(&task.items[at]);
  return ready ? &ready->message : nullptr;
}

// Finds the first action wherever it stands among the items, and returns null if there is none.
// The result points into the task and lives no longer than it.
const runtime::ActionItem* action_item(const runtime::Task& task) {
  for (const runtime::TaskItem& item : task.items) {
    if (const auto* action = std::get_if<runtime::ActionItem>(&item)) return action;
  }
  return nullptr;
}

TEST(TabDrag, APressArmsTheDragAndMovesWithinFiveUnitsDoNotStartIt) {
  Workspace w;
  w.press(kMain, w.left, 1, {50, 40});
  EXPECT_EQ(shape(w.tree()), "[0 1*][2*]") << "the press selects the tab at once";
  ASSERT_TRUE(w.app.pane_drag.has_value());
  EXPECT_EQ(w.app.pane_drag->press_screen, (element::Point{150, 140}));
  EXPECT_TRUE(w.app.dock_drag_active != nullptr);

  // The pointer went 3 across and 4 down, and √(9 + 16) = 5, so the distance has to exceed five
  // units before the drag counts as moved.
  w.send(DragMoved{kMain, 53, 44});  // exactly 5 away
  EXPECT_FALSE(w.app.pane_drag->moved);
  EXPECT_EQ(w.preview(), runtime::DragPreview{runtime::DropNowhere{}});
  w.send(DragMoved{kMain, 900, 400});
  EXPECT_TRUE(w.app.pane_drag->moved);
  EXPECT_TRUE(std::holds_alternative<runtime::DropOnGroup>(w.preview()));

  // A press and release without motion is a plain selection.
  Workspace still;
  // Tab 0 is pressed here while tab 1 is active, so the changed shape comes from the press alone.
  // The move of (2, 1) stays under the limit, and the release just disarms the drag.
  still.press(kMain, still.left, 0, {50, 40});
  still.send(DragMoved{kMain, 52, 41});
  EXPECT_TRUE(still.send(DragReleased{}).empty());
  EXPECT_EQ(shape(still.tree()), "[0* 1][2*]");
  EXPECT_FALSE(still.app.pane_drag.has_value());
}

TEST(TabDrag, ThePreviewFollowsThePointerAcrossWindows) {
  struct Case {
    const char* name;
    std::optional<std::size_t> tab;  // none: the group's active tab
    bool single_tab_source;
    element::Point window_point;  // in the main window's coordinates
    runtime::DragPreview expected;
  };
  const NodeId left{0};
  const NodeId right{1};
  // The points follow from the dock area, which spans y 28 to 776 and x 0 to 1280. So (1270, 400)
  // is 10 from the right edge, (960, 760) is 16 from the bottom, and (500, 10) lies above the
  // area. Outside all windows the preview carries the screen point: (−300, 400) plus the window's
  // (100, 100) is (−200, 500). Index 2 over the tab's own group means behind its two tabs.
  const std::vector<Case> cases{
      {"a tab of a two-tab group over its own group's body",
       0,
       false,
       {300, 400},
       runtime::DropOnGroup{kMain, {left, dock::DropIntoTabs{2}}}},
      {"the only tab over its own group", 0, true, {300, 400}, runtime::DropNowhere{}},
      {"a whole group over itself", std::nullopt, false, {300, 400}, runtime::DropNowhere{}},
      {"the right edge of the other group",
       0,
       false,
       {1270, 400},
       runtime::DropOnGroup{kMain, {right, dock::DropSplit{dock::SplitDirection::Right}}}},
      {"the bottom strip of the other group",
       0,
       false,
       {960, 760},
       runtime::DropOnGroup{kMain, {right, dock::DropSplit{dock::SplitDirection::Down}}}},
      {"the title bar", 0, false, {500, 10}, runtime::DropNowhere{}},
      {"left of every window", 0, false, {-300, 400}, runtime::DropOutside{{-200, 500}}},
  };
  for (const Case& test : cases) {
    Workspace w;
    // Leaves the dragged tab alone in its group, where dropping it on that group would change
    // nothing.
    if (test.single_tab_source) w.tree().remove_tab(w.left, 1);
    w.press(kMain, w.left, 0, {50, 40});
    // A drag without a tab index stands for the whole group, so the armed tab drag is turned into
    // a group drag.
    if (!test.tab) w.app.pane_drag->tab.reset();
    w.send(DragMoved{kMain, test.window_point.x, test.window_point.y});
    EXPECT_EQ(w.preview(), test.expected) << test.name;
    // The window's own drop_preview has to mirror the drag: set to the same place over a group,
    // and empty for the title bar or outside.
    const auto* on = std::get_if<runtime::DropOnGroup>(&test.expected);
    EXPECT_EQ(w.window().drop_preview, on ? std::optional(on->place) : std::nullopt) << test.name;
  }
}

TEST(TabDrag, OverAPublishedTabStripTheTabGoesBetweenTheTabCentres) {
  Workspace w;
  w.tree().insert_tab(w.right, 1, w.add_pane());
  {
    auto strip = std::make_shared<tab_strip::TabStripMetrics>();
    // The tab centres are 60 and 180, the strip starts at x 642 and is scrolled by 20. A pointer
    // at x 762 is 762 − 642 + 20 = 140 in strip coordinates, past 60 but before 180, hence index
    // 1. The inner block ends the lock before the drag messages are sent.
    strip->record = tab_strip::TabStripRecord{{60, 180}, {642, 28, 638, 35}, 20};
    std::lock_guard lock(w.window().tab_strips->lock);
    w.window().tab_strips->strips[w.right] = strip;
  }
  w.press(kMain, w.left, 0, {50, 40});
  // 120 units into the strip, scrolled by 20: past the first centre only.
  w.send(DragMoved{kMain, 762, 40});
  EXPECT_EQ(w.preview(), runtime::DragPreview(runtime::DropOnGroup{kMain, {w.right, dock::DropIntoTabs{1}}}));
  w.send(DragReleased{});
  EXPECT_EQ(shape(w.tree()), "[1*][2 0* 3]");
}

TEST(TabDrag, AWindowWithoutAReportedPositionHoldsNothing) {
  Workspace w;
  w.open(runtime::WindowId{1002}, runtime::WindowKind::Detached, {0, 0}, {600, 400});
  // Screen point (50, 50) would lie inside this 600 × 400 window at (0, 0). With the position
  // removed it can't be placed on the screen, so the drop counts as outside.
  w.window(runtime::WindowId{1002}).position.reset();
  w.press(kMain, w.left, 0, {50, 40});
  w.send(DragMoved{kMain, -50, -50});  // over where the second window would be
  EXPECT_EQ(w.preview(), runtime::DragPreview(runtime::DropOutside{{50, 50}}));
}

TEST(TabDrag, WhereWindowsOverlapTheDropGoesToTheOneTheWindowSystemShowsOnTop) {
  constexpr runtime::WindowId kBehind{1002};
  const auto with_second = [&](Workspace& w) {
    // Over the left part of the main window, its tab strip included.
    w.open(kBehind, runtime::WindowKind::Detached, {110, 100}, {600, 400});
    w.tree(kBehind).insert_tab(w.tree(kBehind).root, 0, w.add_pane());
  };
  struct Case {
    const char* name;
    runtime::WindowOnTop on_top;
    element::Point window_point;  // in the main window's coordinates
    std::string main_after;
    std::string second_after;
  };
  // The second window covers screen x 110 to 710. Main window point (60, 40) is screen (160, 140),
  // inside both windows, so only the stacking answer decides. Point (605, 200) is screen x 705, 5
  // short of the second window's right edge, and splits its group. Point (960, 400) is screen x
  // 1060, over the main window alone; there the reported places decide when the stacking answer is
  // unknown or names a window without a place.
  const std::vector<Case> cases{
      {"the main window on top", runtime::OwnWindowOnTop{kMain}, {60, 40}, "[1* 0][2*]", "[3*]"},
      {"the second window on top", runtime::OwnWindowOnTop{kBehind}, {60, 40}, "[0*][2*]", "[1* 3]"},
      {"the second window on top of a point of its right edge",
       runtime::OwnWindowOnTop{kBehind},
       {605, 200},
       "[0*][2*]",
       "[3*][1*]"},
      {"a window the stacking names has not reported its place",
       runtime::OwnWindowOnTop{runtime::WindowId{1003}},
       {960, 400},
       "[0*][2 1*]",
       "[3*]"},
      {"the stacking unknown, over the main window alone",
       runtime::StackingUnknown{},
       {960, 400},
       "[0*][2 1*]",
       "[3*]"},
  };
  for (const Case& test : cases) {
    Workspace w;
    with_second(w);
    std::vector<std::pair<runtime::WindowId, element::Point>> asked;
    // Records each question besides answering it, so the test can check that the callback gets the
    // window the drag started in and a point in screen coordinates.
    w.context.window_on_top = [&](runtime::WindowId window, element::Point screen) {
      asked.emplace_back(window, screen);
      return test.on_top;
    };
    w.press(kMain, w.left, 1, {200, 40});
    w.send(DragMoved{kMain, test.window_point.x, test.window_point.y});
    ASSERT_FALSE(asked.empty()) << test.name;
    EXPECT_EQ(asked.back().first, kMain) << test.name;
    EXPECT_EQ(asked.back().second,
              (element::Point{test.window_point.x + kMainAt.x, test.window_point.y + kMainAt.y}))
        << test.name;
    // Held in a variable because `on` points into it.
    const runtime::DragPreview preview = w.preview();
    const auto* on = std::get_if<runtime::DropOnGroup>(&preview);
    ASSERT_NE(on, nullptr) << test.name;
    EXPECT_EQ(w.window(on->window).drop_preview, std::optional(on->place)) << test.name;
    // Only the window that would take the drop may show a preview; one left on the other window
    // would promise a second target.
    EXPECT_FALSE(w.window(on->window == kMain ? kBehind : kMain).drop_preview) << test.name;
    w.send(DragReleased{});
    EXPECT_EQ(shape(w.tree()), test.main_after) << test.name;
    EXPECT_EQ(shape(w.tree(kBehind)), test.second_after) << test.name;
  }

  // Over another program's window or the desktop the tab tears off, whatever our windows' places say.
  Workspace w;
  with_second(w);
  w.context.window_on_top = [](runtime::WindowId, element::Point) { return runtime::OtherWindowOnTop{}; };
  w.press(kMain, w.left, 1, {200, 40});
  w.send(DragMoved{kMain, 60, 40});
  // The preview keeps the screen point (60 + 100, 40 + 100), although both windows contain it.
  EXPECT_EQ(w.preview(), runtime::DragPreview(runtime::DropOutside{{160, 140}}));
  EXPECT_FALSE(w.window().drop_preview || w.window(kBehind).drop_preview);

  // A window of ours too small to take a drop, on top, still hides the main window beneath it.
  Workspace small;
  constexpr runtime::WindowId kSmall{1003};
  // It covers screen point (160, 140) like the second window before, but is only 150 high. Being
  // on top rules out the main window, and being too small rules out itself, so the tab would tear
  // off.
  small.open(kSmall, runtime::WindowKind::Detached, {110, 100}, {600, 150});
  small.context.window_on_top = [](runtime::WindowId, element::Point) {
    return runtime::OwnWindowOnTop{kSmall};
  };
  small.press(kMain, small.left, 1, {200, 40});
  small.send(DragMoved{kMain, 60, 40});
  EXPECT_EQ(small.preview(), runtime::DragPreview(runtime::DropOutside{{160, 140}}));
  EXPECT_FALSE(small.window().drop_preview) << "the main window beneath the small one shows the drop";
}

TEST(TabDrag, AWindowUnder200UnitsEitherWayShowsNoDropPreview) {
  constexpr runtime::WindowId kSecond{1002};
  struct Case {
    element::Size size;
    bool takes_drop;
  };
  // 199.5 fails in either direction while exactly 200 passes, so the limit itself still takes
  // drops.
  for (const Case c : {Case{{600, 199.5f}, false}, {{199.5f, 400}, false}, {{600, 200}, true}}) {
    const std::string size = std::to_string(c.size.width) + " x " + std::to_string(c.size.height);
    Workspace w;
    // Left of the main window, clear of it; the pointer is inside its dock area at any of the sizes.
    w.open(kSecond, runtime::WindowKind::Detached, {-700, 100}, c.size);
    w.tree(kSecond).insert_tab(w.tree(kSecond).root, 0, w.add_pane());
    w.press(kMain, w.left, 0, {50, 40});
    // Relative to the second window the pointer is at (50, 50), below the 28 units of title bar,
    // so the size alone decides the outcome.
    w.send(DragMoved{kMain, -750, 50});  // (-650, 150) on the screen
    EXPECT_EQ(std::holds_alternative<runtime::DropOnGroup>(w.preview()), c.takes_drop) << size;
    EXPECT_EQ(w.window(kSecond).drop_preview.has_value(), c.takes_drop) << size;
  }
}

TEST(TabDrag, ReleaseDropsOnTheGroupUnderThePointer) {
  Workspace w;
  w.press(kMain, w.left, 0, {50, 40});
  w.send(DragMoved{kMain, 960, 400});
  EXPECT_TRUE(w.send(DragReleased{}).empty());
  EXPECT_EQ(shape(w.tree()), "[1*][2 0*]");
  EXPECT_EQ(w.tree().focused, w.right) << "the dropped tab is shown and focused";
  EXPECT_FALSE(w.window().drop_preview.has_value());

  // After the first drop the right group is `[2 0*]`, so index 1 picks pane 0 again. The release
  // at y 770, close to the bottom edge at 776, splits the group downwards and leaves pane 2 in the
  // upper half.
  w.press(kMain, w.right, 1, {700, 40});
  w.send(DragMoved{kMain, 1000, 770});
  w.send(DragReleased{});
  EXPECT_EQ(shape(w.tree()), "[1*][2*][0*]");
}

TEST(TabDrag, AFailedDropLosesNoPane) {
  {
    Workspace w;  // released over the title bar
    w.press(kMain, w.left, 0, {50, 40});
    w.send(DragMoved{kMain, 500, 10});
    EXPECT_TRUE(w.send(DragReleased{}).empty());
    // The star has moved to pane 0 because the press selected it; a failed drop keeps that
    // selection and changes nothing else.
    EXPECT_EQ(shape(w.tree()), "[0* 1][2*]");
  }
  {
    Workspace w;  // the target window closed while the button was held
    w.open(runtime::WindowId{1002}, runtime::WindowKind::Detached, {2000, 100}, {800, 600});
    w.press(kMain, w.left, 0, {50, 40});
    // Moves are given relative to the window where the press happened, so the screen point (2300,
    // 400) has the main window's origin taken off. It falls in the other window's still empty
    // dock, which accepts drops too.
    w.send(DragMoved{kMain, 2300 - kMainAt.x, 400 - kMainAt.y});
    ASSERT_TRUE(std::holds_alternative<runtime::DropOnGroup>(w.preview()));
    // The preview still names the closed window at this moment, so the release has to check that
    // its target exists.
    app::handle_window_closed(w.app, runtime::WindowId{1002});
    EXPECT_TRUE(w.send(DragReleased{}).empty());
    EXPECT_EQ(shape(w.tree()), "[0* 1][2*]");
  }
  {
    Workspace w;  // the dragged tab's group went away (its session exited)
    w.press(kMain, w.right, 0, {700, 40});
    w.send(DragMoved{kMain, -300, 400});
    // Removing the only tab takes the group away as well, and the left group fills the tree. The
    // release then finds no source, so it must not open a window although the pointer is outside.
    w.tree().remove_tab(w.right, 0);
    EXPECT_TRUE(w.send(DragReleased{}).empty());
    EXPECT_EQ(shape(w.tree()), "[0 1*]");
  }
}

TEST(TabDrag, ReleaseOutsideEveryWindowTearsTheTabOffAndDockingBackClosesTheWindow) {
  Workspace w;
  w.press(kMain, w.left, 1, {50, 40});
  w.send(DragMoved{kMain, -300, 400});
  const runtime::Task tear = w.send(DragReleased{});
  EXPECT_EQ(shape(w.tree()), "[0*][2*]");
  const runtime::ActionItem* open = action_item(tear);
  ASSERT_NE(open, nullptr);
  const auto& window = std::get<runtime::OpenWindow>(open->action);
  // The group was 616 × 748 (the view strip takes 44); the window takes that at interface scale 1.2.
  EXPECT_NEAR(window.settings.size.width, 616 / 1.2f, 0.01);
  EXPECT_NEAR(window.settings.size.height, 748 / 1.2f, 0.01);
  // The release point is (−200, 500) on the screen; the window is placed 30 to the left of it and
  // 15 above.
  EXPECT_EQ(window.settings.position, (element::Point{-230, 485}));
  EXPECT_FALSE(window.settings.decorations);
  ASSERT_TRUE(open->reply.has_value());
  // The reply carries the pane, because the tab has already left the main window's tree. Until
  // this message is handled no dock holds pane 1.
  EXPECT_EQ(*open->reply, runtime::AppMessage(runtime::WindowOpened{PaneId{1}, window.window,
                                                                    runtime::WindowKind::Detached, false}));

  // Plays the part of the runtime, which would deliver the reply once the window is open.
  w.send(*open->reply);
  // The new window asked for a native surface; where none can be made it stays portable (a
  // window whose surface is still attaching closes only once that is settled).
  w.send(native_surface::NativeSurfaceAttachFinished{fail(std::string("no surface here")), window.window,
                                                     w.app.lifecycle_generation});
  w.send(WindowGeometryChanged{window.window, element::Point{-230, 485}, element::Size{600, 400}});
  EXPECT_EQ(shape(w.tree(window.window)), "[1*]");
  EXPECT_TRUE(w.window(window.window).side_panel_collapsed);

  // Back into the main window's left group: the emptied detached window asks to close.
  w.press(window.window, NodeId{0}, 0, {40, 40});
  // The target is point (300, 400) in the main window, screen (400, 500). Taking off the detached
  // window's origin (−230, 485) gives (630, 15), since the drag reports in the coordinates of the
  // window where it began.
  w.send(DragMoved{window.window, 300 + 100 + 230, 400 + 100 - 485});
  const runtime::Task back = w.send(DragReleased{});
  EXPECT_EQ(shape(w.tree()), "[0 1*][2*]");
  ASSERT_NE(ready_message(back), nullptr);
  // The drop doesn't close the emptied window itself but returns a close request, which then takes
  // the ordinary closing path. The test has to send it on by hand.
  EXPECT_EQ(*ready_message(back), runtime::AppMessage(runtime::WindowCloseRequested{window.window}));
  const runtime::Task close = w.send(*ready_message(back));
  ASSERT_NE(action_item(close), nullptr);
  EXPECT_EQ(action_item(close)->action, runtime::ToolkitAction(runtime::CloseWindow{window.window}));
  EXPECT_TRUE(w.panes.closed.empty()) << "no session is closed with the emptied window";
}

TEST(TabDrag, TearingOffTheLastTabOfADetachedWindowClosesIt) {
  Workspace w;
  const runtime::WindowId detached{1002};
  // A height of 200 less 28 above and 24 below the dock leaves the group 148 high.
  w.open(detached, runtime::WindowKind::Detached, {2000, 100}, {300, 200});
  w.tree(detached).insert_tab(NodeId{0}, 0, w.add_pane());
  w.press(detached, NodeId{0}, 0, {40, 40});
  // This is screen point (−1000, 500), left of both windows.
  w.send(DragMoved{detached, -3000, 400});
  const runtime::Task task = w.send(DragReleased{});
  ASSERT_NE(action_item(task), nullptr);
  // A 300 × 148 group opens a 600 × 400 window before the interface scale.
  EXPECT_NEAR(std::get<runtime::OpenWindow>(action_item(task)->action).settings.size.width, 600 / 1.2f, 0.01);
  EXPECT_NEAR(std::get<runtime::OpenWindow>(action_item(task)->action).settings.size.height, 400 / 1.2f,
              0.01);
  bool closes_source = false;
  // The task has to both open the new window and ask to close the old one. All items are searched,
  // so the test doesn't depend on their order.
  for (std::size_t i = 0; i < task.items.size(); ++i) {
    if (const runtime::AppMessage* message = ready_message(task, i))
      closes_source =
          closes_source || *message == runtime::AppMessage(runtime::WindowCloseRequested{detached});
  }
  EXPECT_TRUE(closes_source);
}

TEST(TabDrag, ClosingADetachedWindowClosesItsSessionsFirst) {
  Workspace w;
  const runtime::WindowId detached{1002};
  w.open(detached, runtime::WindowKind::Detached, {2000, 100}, {800, 600});
  const PaneId a = w.add_pane();
  const PaneId b = w.add_pane();
  w.tree(detached).insert_tab(NodeId{0}, 0, a);
  w.tree(detached).insert_tab(NodeId{0}, 1, b);
  const runtime::Task task = w.send(runtime::WindowCloseRequested{detached});
  // The sessions are closed in tab order, and by the same request that returns the window's close
  // action.
  EXPECT_EQ(w.panes.closed, (std::vector{a, b}));
  ASSERT_NE(action_item(task), nullptr);
  EXPECT_EQ(action_item(task)->action, runtime::ToolkitAction(runtime::CloseWindow{detached}));
}

TEST(TabDrag, AnAgentSessionsPlacementFollowsItsPane) {
  Workspace w;
  const PaneId agent = w.add_pane("session-7");
  const PaneId shell = w.add_pane();
  // A placement is stored under the launch session identifier, and this pane has none.
  record_session_placement(w.app, w.app, shell, kMain, w.left);
  EXPECT_TRUE(w.app.session_placements.empty()) << "shells have no placement";

  w.send(runtime::WindowOpened{agent, runtime::WindowId{1005}, runtime::WindowKind::Detached});
  // The second message names the same session, so its window replaces the first one's entry
  // instead of adding another.
  w.send(runtime::WindowOpened{agent, runtime::WindowId{1006}, runtime::WindowKind::Detached});
  ASSERT_EQ(w.app.session_placements.size(), 1u);
  EXPECT_EQ(w.app.session_placements.at("session-7"),
            (agent_state::SessionPlacement{runtime::WindowId{1006}, NodeId{0}}));

  // Dropped into another group, the placement moves with it.
  w.tree().insert_tab(w.left, 0, agent);
  w.press(kMain, w.left, 0, {50, 40});
  w.send(DragMoved{kMain, 960, 400});
  w.send(DragReleased{});
  EXPECT_EQ(w.app.session_placements.at("session-7"), (agent_state::SessionPlacement{kMain, w.right}));
}

TEST(TabDrag, TheLeftButtonsReleaseEndsTheDrags) {
  Workspace w;
  w.press(kMain, w.left, 0, {50, 40});
  // Arms a divider drag and a panel resize beside the tab drag, so that one release has to end all
  // three.
  w.window().drag = dock::DividerDrag{w.tree().root, 0};
  w.window().side_panel_resizing = true;
  // The right button must not end a drag that the left button holds; the following checks would
  // fail if it cleared anything.
  EXPECT_TRUE(w.send(WindowEvent{runtime::ButtonReleased{runtime::kRightButton}}).empty());
  const runtime::Task task = w.send(WindowEvent{runtime::ButtonReleased{runtime::kLeftButton}});
  ASSERT_NE(ready_message(task), nullptr);
  // The divider and the panel are finished at once, while the tab drag ends only when this
  // returned message is handled. That is why it is sent below before the last release is tested.
  EXPECT_EQ(*ready_message(task), runtime::AppMessage(DragReleased{}));
  EXPECT_FALSE(w.window().drag.has_value());
  EXPECT_FALSE(w.window().side_panel_resizing);
  w.send(DragReleased{});
  EXPECT_TRUE(w.send(WindowEvent{runtime::ButtonReleased{runtime::kLeftButton}}).empty()) << "no drag armed";
}

}  // namespace
}  // namespace velbrin::workspace
