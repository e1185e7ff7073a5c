// Frame buttons, edge grips, the side panel splitter and window relayouts, without a display.

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "panes/pane_grids.h"
#include "panes/terminal_sizes.h"
#include "runtime/dock_actions.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"

namespace velbrin::workspace {
namespace {

using dock::NodeId;
using dock::PaneId;

constexpr runtime::WindowId kWindow{2001};

// A file that cannot be opened reads as an empty string, so a layout that was not saved shows up
// as a failed search for its text.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One focused main window, driven by messages through app_update. The order of the members
// matters: config is built before context, which takes its path, and is destroyed after it.
struct Frame {
  testing_support::TempFolder config;  // where a saved layout goes
  app::App app;
  app::UpdateContext context{.config_dir = config.path()};
  Frame() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    window().window_size = {1000, 700};
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  // The returned task is not run here. Tests see what the update asked the window system to do,
  // next to the state it changed at once.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // The pane goes into the pane table and into no dock group; a test that needs it as a tab
  // inserts it itself. Its terminal starts at 80 by 24.
  PaneId add_pane() {
    return app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  // Copies both numbers while holding the screen's mutex, so they belong to the same moment. The
  // pane must exist and have a terminal.
  std::pair<int, int> grid(PaneId pane) {
    const auto& screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    return {screen->screen.cols, screen->screen.rows};
  }
};

// Gives nullopt for an empty task, for several items and for an item of another kind, so a nullopt
// result does not tell these apart.
std::optional<runtime::ToolkitAction> only_action(const runtime::Task& task) {
  if (task.items.size() != 1) return std::nullopt;
  const auto* item = std::get_if<runtime::ActionItem>(&task.items[0]);
  return item ? std::optional(item->action) : std::nullopt;
}

TEST(WindowFrame, EdgeGripsStartTheSystemsResizeOnlyForANormalWindow) {
  struct Case {
    const char* name;
    std::uint8_t grip;
    bool maximized;
    bool fullscreen;
    std::optional<runtime::ToolkitAction> expected;
  };
  // The maximized and fullscreen rows use grip 6, which works in a normal window, so the window's
  // mode alone explains the missing action. Grip 8 is one past the last grip used here and must be
  // ignored.
  const std::vector<Case> cases{
      {"top", 0, false, false, runtime::StartWindowResize{kWindow, runtime::ResizeDirection::North}},
      {"left", 3, false, false, runtime::StartWindowResize{kWindow, runtime::ResizeDirection::West}},
      {"top-left", 5, false, false, runtime::StartWindowResize{kWindow, runtime::ResizeDirection::NorthWest}},
      {"bottom-right", 6, false, false,
       runtime::StartWindowResize{kWindow, runtime::ResizeDirection::SouthEast}},
      {"bottom-left", 7, false, false,
       runtime::StartWindowResize{kWindow, runtime::ResizeDirection::SouthWest}},
      {"maximized", 6, true, false, std::nullopt},
      {"fullscreen", 6, false, true, std::nullopt},
      {"no such grip", 8, false, false, std::nullopt},
  };
  for (const Case& test : cases) {
    // A fresh window for each case keeps one case's mode flags out of the next.
    Frame f;
    f.window().maximized = test.maximized;
    f.window().fullscreen = test.fullscreen;
    EXPECT_EQ(only_action(f.send(StartWindowEdgeResize{kWindow, test.grip})), test.expected) << test.name;
  }
  Frame gone;
  EXPECT_TRUE(gone.send(StartWindowEdgeResize{runtime::WindowId{2099}, 6}).empty());
}

// Like only_action, but for items that also carry a reply. The pointer leads into the task, so the
// task has to outlive it; a result taken from a temporary task is good for a null check within the
// same expression.
const runtime::WindowActionItem* window_action(const runtime::Task& task) {
  if (task.items.size() != 1) return nullptr;
  return std::get_if<runtime::WindowActionItem>(&task.items[0]);
}

// A title bar press carries no coordinates. The position stored here is what later moves are
// measured from, so it has to be set before the press is sent.
void pointer_at(app::App& app, element::Point at) {
  std::lock_guard lock(app.pointer_positions->lock);
  app.pointer_positions->positions[kWindow] = at;
}

TEST(WindowFrame, ATitleBarPressEndsLayoutDragsAndTheSystemsMoveStartsOnceThePointerMoves) {
  Frame f;
  f.context.primary_button_down = [] { return true; };
  // Leaves every kind of layout drag in progress. If the press did not end them, the same
  // DragMoved messages would, for instance, go on resizing the side panel.
  f.window().drag = dock::DividerDrag{NodeId{0}, 0};
  f.window().side_panel_resizing = true;
  f.app.pane_drag = runtime::PaneDrag{kWindow, NodeId{0}, 0};
  f.window().drop_preview = runtime::DropPreview{NodeId{0}, dock::DropIntoTabs{0}};
  pointer_at(f.app, {300, 10});
  EXPECT_TRUE(f.send(TitleBarDragStarted{kWindow}).empty()) << "the press alone leaves the pointer to us";
  EXPECT_FALSE(f.window().drag || f.window().side_panel_resizing || f.app.pane_drag ||
               f.window().drop_preview);

  EXPECT_TRUE(f.send(DragMoved{kWindow, 303, 14}).empty()) << "exactly 5 away";
  // The distance is measured in a straight line and must exceed 5: from (300, 10), 3 across and 4
  // down make exactly 5 and start nothing, while 4 and 4 make about 5.66.
  const runtime::Task task = f.send(DragMoved{kWindow, 304, 14});
  const runtime::WindowActionItem* item = window_action(task);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->action, (runtime::WindowAction{kWindow, runtime::StartWindowFrame{runtime::kFrameMove}}));
  // Success answers with a notice without text, which leaves the current notice alone; a failure
  // carries its message into the notice.
  EXPECT_EQ(item->reply(runtime::Outcome<void>{}), runtime::AppMessage(ShowStatusNotice{}));
  EXPECT_EQ(item->reply(runtime::Outcome<void>(
                fail(std::string("window-frame action: the window system did not start it")))),
            runtime::AppMessage(ShowStatusNotice{"window-frame action: the window system did not start it"}));
  EXPECT_TRUE(f.send(DragMoved{kWindow, 400, 50}).empty()) << "the move starts once a press";
}

TEST(WindowFrame, APressWhoseReleaseNeverCameStartsNoMoveOnceTheButtonIsUp) {
  Frame f;
  bool held = true;
  // Reads held by reference, so the test can let the button go without any release message
  // reaching the update.
  f.context.primary_button_down = [&] { return held; };
  pointer_at(f.app, {300, 10});
  f.send(TitleBarDragStarted{kWindow});
  held = false;  // released where we never heard of it
  EXPECT_TRUE(f.send(DragMoved{kWindow, 500, 200}).empty()) << "a move started with the button up";
  held = true;
  // The move seen with the button up discarded the press. This one is far beyond the threshold
  // with the button down again, yet there is no press left to measure it from.
  EXPECT_TRUE(f.send(DragMoved{kWindow, 520, 220}).empty()) << "the dropped press came back";
}

TEST(WindowFrame, AClickOrDoubleClickOnTheTitleBarStartsNoMove) {
  struct Case {
    const char* name;
    std::vector<runtime::AppMessage> after_press;
    bool maximized;
  };
  const std::vector<Case> cases{
      {"a click", {WindowEvent{runtime::ButtonReleased{runtime::kLeftButton}}}, false},
      {"a double click",
       {WindowEvent{runtime::ButtonReleased{runtime::kLeftButton}}, TitleBarDragStarted{kWindow},
        ToggleMaximizeWindow{kWindow}},
       true},
      {"a double click still held", {TitleBarDragStarted{kWindow}, ToggleMaximizeWindow{kWindow}}, true},
  };
  for (const Case& test : cases) {
    Frame f;
    // The button reads as down throughout, so the check for a held button cannot explain a missing
    // move. In each case the release or the maximize toggle has to drop the press, also the second
    // press of a double click.
    f.context.primary_button_down = [] { return true; };
    pointer_at(f.app, {300, 10});
    f.send(TitleBarDragStarted{kWindow});
    for (const runtime::AppMessage& message : test.after_press) f.send(message);
    EXPECT_EQ(f.window().maximized, test.maximized) << test.name;
    EXPECT_EQ(window_action(f.send(DragMoved{kWindow, 500, 200})), nullptr) << test.name;
  }
  Frame right;
  right.context.primary_button_down = [] { return true; };
  pointer_at(right.app, {300, 10});
  right.send(TitleBarDragStarted{kWindow});
  right.send(WindowEvent{runtime::ButtonReleased{runtime::kRightButton}});
  EXPECT_NE(window_action(right.send(DragMoved{kWindow, 500, 200})), nullptr)
      << "another button's release leaves the left press held";
}

TEST(WindowFrame, CaptionButtonsChangeTheWindowsMode) {
  Frame f;
  EXPECT_EQ(
      only_action(f.send(ToggleMaximizeWindow{kWindow})),
      runtime::ToolkitAction(runtime::ChangeWindowMode{kWindow, runtime::WindowModeChange::ToggleMaximized}));
  // The maximized and minimized flags change within the update, before the window system has
  // answered; fullscreen waits for the window's own event.
  EXPECT_TRUE(f.window().maximized);
  f.send(ToggleMaximizeWindow{kWindow});
  EXPECT_FALSE(f.window().maximized);
  EXPECT_EQ(only_action(f.send(ToggleFullscreenWindow{kWindow})),
            runtime::ToolkitAction(
                runtime::ChangeWindowMode{kWindow, runtime::WindowModeChange::ToggleFullscreen}));
  EXPECT_FALSE(f.window().fullscreen) << "the window events report fullscreen, not the button";
  EXPECT_EQ(only_action(f.send(MinimizeWindow{kWindow})),
            runtime::ToolkitAction(runtime::ChangeWindowMode{kWindow, runtime::WindowModeChange::Minimize}));
  EXPECT_TRUE(f.window().minimized);
  // The click comes back as a WindowCloseRequested message, so the closing itself is left to the
  // handler of that message.
  const runtime::Task close = f.send(CloseWindowClicked{kWindow});
  ASSERT_EQ(close.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ReadyMessage>(close.items[0]).message,
            runtime::AppMessage(runtime::WindowCloseRequested{kWindow}));
}

TEST(WindowFrame, TheSidePanelSplitterSetsACustomWidthUntilItIsReset) {
  // Pointer 100 asks for 56 and is raised to the minimum of 180. Pointer 1000 asks for 956 and is
  // held at 382.4, which is 0.4 of the 956 beside the strip. In the 2000-wide window 344 and 300
  // ask for 300 and 256, which fit as they are.
  struct Case {
    float window_width;
    float pointer_x;
    float expected;
  };
  // The panel starts right of the 44-wide view strip: the width asked for is the pointer's x less 44.
  for (const Case& test :
       std::vector<Case>{{1000, 100, 180}, {1000, 1000, 382.4f}, {2000, 344, 300}, {2000, 300, 256}}) {
    Frame f;
    f.window().window_size.width = test.window_width;
    f.send(SidePanelSplitterPressed{});
    ASSERT_TRUE(f.window().side_panel_resizing);
    // A move sets the width only while the splitter is held, so the press has to come first.
    f.send(DragMoved{kWindow, test.pointer_x, 300});
    EXPECT_EQ(f.window().side_panel_mode, runtime::SidePanelMode::Custom);
    EXPECT_NEAR(f.window().side_panel_px, test.expected, 0.01) << test.pointer_x;
    // Letting go saves the width with the layout.
    f.send(WindowEvent{runtime::ButtonReleased{runtime::kLeftButton}});
    EXPECT_FALSE(f.window().side_panel_resizing);
    EXPECT_NE(file_text(f.config.path() / "workbench.sexpr").find("side_panel_mode custom"),
              std::string::npos);
    f.send(SidePanelWidthAuto{});
    EXPECT_EQ(f.window().side_panel_mode, runtime::SidePanelMode::Auto);
    EXPECT_NE(file_text(f.config.path() / "workbench.sexpr").find("side_panel_mode auto"), std::string::npos);
    EXPECT_NEAR(f.window().side_panel_px, test.expected, 0.01) << "the custom width is kept for later";
  }
}

TEST(WindowFrame, EveryTabOfEveryGroupTakesTheGridItsGroupIsLaidOutAt) {
  Frame f;
  // Round cell sizes keep the expected grids easy to work out, and the collapsed side panel leaves
  // its width to the panes.
  f.app.cell_size = {10, 20};
  f.window().side_panel_collapsed = true;
  dock::DockTree& tree = f.window().dock;
  std::vector<PaneId> panes;
  for (int i = 0; i < 3; ++i) {
    panes.push_back(f.add_pane());
    tree.insert_tab(tree.root, i, panes.back());
  }
  // Works out the expected grid from the layout rather than from the terminal: it finds the pane's
  // current group and takes that group's grid. A pane without a place gives 0 by 0, which matches
  // no real terminal and so fails the comparison.
  const auto laid_out = [&](PaneId pane) {
    const std::optional<runtime::PaneLocation> place = runtime::locate_pane(f.app, pane);
    for (const panes::GroupGrid& grid :
         panes::window_group_grids(f.app, f.app, app::window_content(f.app), kWindow))
      if (place && grid.group == place->group) return std::pair<int, int>{grid.grid.columns, grid.grid.rows};
    return std::pair<int, int>{};
  };
  f.send(WindowGeometryChanged{kWindow, std::nullopt, element::Size{1052, 711}});
  const std::pair<int, int> whole = f.grid(panes[0]);
  // About 1052 / 10 columns and (711 - the bars) / 20 rows.
  EXPECT_GT(whole.first, 95);
  EXPECT_LE(whole.first, 105);
  EXPECT_GT(whole.second, 28);
  // 711 / 20 is 35 whole rows, so staying below 35 shows that the bars were taken off the height.
  EXPECT_LT(whole.second, 35);
  for (const PaneId pane : panes) EXPECT_EQ(f.grid(pane), laid_out(pane));

  f.send(WindowGeometryChanged{kWindow, std::nullopt, element::Size{199, 711}});
  EXPECT_EQ(f.grid(panes[0]), whole) << "a window under 200 wide is not laid out";

  const PaneId split = f.add_pane();
  tree.split_group(tree.root, dock::SplitDirection::Right, split);
  f.send(WindowGeometryChanged{kWindow, std::nullopt, element::Size{652, 511}});
  // The group is looked up again for each pane, so the three old tabs and the split pane are each
  // held to the grid of their own group.
  for (const PaneId pane : {panes[0], panes[1], panes[2], split}) EXPECT_EQ(f.grid(pane), laid_out(pane));
  // Half of 652 holds at most 32 columns of 10, while half of the earlier count, which was above
  // 95, is at least 47.
  EXPECT_LT(f.grid(split).first, whole.first / 2) << "each of two groups has half of a smaller window";
}

TEST(WindowFrame, AGroupsGridReachesEveryTabAndTheTabShownLater) {
  Frame f;
  dock::DockTree& tree = f.window().dock;
  const PaneId a = f.add_pane();
  const PaneId b = f.add_pane();
  const PaneId stray = f.add_pane();
  tree.insert_tab(tree.root, 0, a);
  tree.insert_tab(tree.root, 1, b);
  // The stray pane is in the pane table but is no tab of this group. Its report must neither be
  // stored nor reach the group's terminals.
  f.send(panes::GroupGridResized{kWindow, tree.root, stray, 50, 10});
  EXPECT_TRUE(f.window().group_grid_sizes.empty()) << "a pane outside the group changes nothing";
  EXPECT_EQ(f.grid(a), (std::pair{80, 24}));
  f.send(panes::GroupGridResized{kWindow, NodeId{40}, a, 50, 10});
  EXPECT_TRUE(f.window().group_grid_sizes.empty()) << "a group that is gone changes nothing";

  // The report names b, yet a takes the size as well: the grid is kept per group and applied to
  // all its tabs.
  f.send(panes::GroupGridResized{kWindow, tree.root, b, 90, 30});
  EXPECT_EQ(f.grid(a), (std::pair{90, 30}));
  EXPECT_EQ(f.grid(b), (std::pair{90, 30}));

  // The shown tab's widget reports its size: the hidden tabs follow.
  f.send(panes::PaneResized{b, 70, 20});
  // PaneResized names no group, so the update has to find it from the pane before it can store the
  // size and pass it on to a.
  EXPECT_EQ(f.grid(a), (std::pair{70, 20}));
  EXPECT_EQ(f.window().group_grid_sizes.at(tree.root), (pane_state::GridSize{70, 20}));

  // A tab that was resized behind the group's back takes the group's grid when it is selected.
  panes::resize_pane_terminal(f.app, a, 40, 12);
  // At this point a is at 40 by 12 while the group still has 70 by 20 stored. Selecting tab 0,
  // which is a, has to apply the stored size again.
  f.send(panes::TabPressed{kWindow, tree.root, 0});
  EXPECT_EQ(f.grid(a), (std::pair{70, 20}));
}

}  // namespace
}  // namespace velbrin::workspace
