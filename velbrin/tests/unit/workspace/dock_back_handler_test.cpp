// Docking a detached window back through the update function: panes, their order, the focus and
// the emptied window's close.

#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "runtime/dock_actions.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"
#include "workspace/dock_shortcuts.h"

namespace velbrin::workspace {
namespace {

using dock::NodeId;
using dock::PaneId;

constexpr runtime::WindowId kMain{2001};
constexpr runtime::WindowId kDetached{2002};

// Starts no pane at all and records each session it is asked to close, so a test can show that
// moving panes ends none of them.
struct RecordingPanes : panes::PaneLifecycle {
  std::vector<PaneId> closed;
  std::optional<PaneId> start_default_shell(pane_state::GridSize) override { return std::nullopt; }
  std::optional<PaneId> start_from_profile(std::string_view, pane_state::GridSize) override {
    return std::nullopt;
  }
  void close_session_of_pane(PaneId pane) override { closed.push_back(pane); }
};

// A main window whose dock is split into `left` [a] and `right` [b], and a detached window.
struct TwoWindows {
  testing_support::TempFolder config;
  app::App app;
  RecordingPanes panes;
  // Members are initialised in declaration order, so config and panes have to stay above the
  // context that points to them.
  app::UpdateContext context{.panes = &panes, .config_dir = config.path()};
  NodeId left;
  NodeId right;
  PaneId a;
  PaneId b;

  // Leaves the detached window focused last, so a test can tell whether a request moved the focus
  // to the main window.
  TwoWindows() {
    open(kMain, runtime::WindowKind::Main);
    a = add_pane();
    b = add_pane();
    tree(kMain).insert_tab(tree(kMain).root, 0, a);
    // Taken before the split, while the root is still the group that holds a. Afterwards the root
    // is the split above both groups, and split_group returns the id of the new one.
    left = tree(kMain).root;
    right = *tree(kMain).split_group(left, dock::SplitDirection::Right, b);
    open(kDetached, runtime::WindowKind::Detached);
    app::handle_window_focused(app, kDetached);
  }
  // The window has to be open before its geometry and panel state are set, because at() throws for
  // an unknown id.
  void open(runtime::WindowId id, runtime::WindowKind kind) {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, id, kind});
    app::handle_window_geometry(app,
                                WindowGeometryChanged{id, element::Point{0, 0}, element::Size{1280, 800}});
    app.window_states.at(id).side_panel_collapsed = true;
  }
  dock::DockTree& tree(runtime::WindowId id) { return app.window_states.at(id).dock; }
  // Every terminal starts at 80 × 24, so a later change of size is visible. A launch id is what
  // the session placements are looked up by.
  PaneId add_pane(std::optional<std::string> launch_id = std::nullopt) {
    return app.panes.insert({.label = "shell",
                             .launch_session_id = std::move(launch_id),
                             .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  }
  // Copies the tab order of a group in the main window. The id must name a tab group, not a split.
  std::vector<PaneId> tabs(NodeId group) {
    const auto view = tree(kMain).tabs_of(group);
    return {view->panes.begin(), view->panes.end()};
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
};

// Keeps the messages in task order and skips items of other kinds, so a comparison says nothing
// about how messages and actions are interleaved.
std::vector<runtime::AppMessage> messages_of(const runtime::Task& task) {
  std::vector<runtime::AppMessage> out;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* ready = std::get_if<runtime::ReadyMessage>(&item)) out.push_back(ready->message);
  return out;
}

std::vector<runtime::ToolkitAction> actions_of(const runtime::Task& task) {
  std::vector<runtime::ToolkitAction> out;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item)) out.push_back(action->action);
  return out;
}

TEST(DockBackHandler, EveryPaneOfTheDetachedWindowJoinsTheMainWindowsFocusedGroup) {
  TwoWindows w;
  // Three panes in two groups of the detached window.
  const PaneId c = w.add_pane("agent-c");
  const PaneId d = w.add_pane();
  const PaneId e = w.add_pane();
  w.tree(kDetached).insert_tab(w.tree(kDetached).root, 0, c);
  w.tree(kDetached).insert_tab(w.tree(kDetached).root, 1, d);
  // The root is still the group with c and d when it is passed here; e gets a group of its own
  // below.
  w.tree(kDetached).split_group(w.tree(kDetached).root, dock::SplitDirection::Down, e);
  w.tree(kMain).focused = w.right;

  const runtime::Task task = w.send(panes::DockBackRequested{kDetached});

  // The moved panes are appended behind b, group by group and in tab order within a group, which
  // puts e at index 3.
  EXPECT_EQ(w.tabs(w.right), (std::vector{w.b, c, d, e}));
  EXPECT_EQ(w.tree(kMain).tabs_of(w.right)->active, 3u) << "the last moved pane is shown";
  EXPECT_EQ(w.tree(kMain).focused, w.right);
  EXPECT_EQ(w.tabs(w.left), (std::vector{w.a}));
  EXPECT_TRUE(runtime::dock_pane_ids(w.tree(kDetached)).empty());
  EXPECT_EQ(w.app.last_focused_window, kMain);
  // Only c was given a launch id; its placement must name the new window and group.
  ASSERT_TRUE(w.app.session_placements.contains("agent-c"));
  EXPECT_EQ(w.app.session_placements.at("agent-c"), (agent_state::SessionPlacement{kMain, w.right}));
  // The moved terminals take the size of the group they joined.
  const pane_state::GridSize grid = w.app.window_states.at(kMain).group_grid_sizes.at(w.right);
  // Guards the next check: if the group were 80 columns wide, a terminal that was never resized
  // would pass too.
  EXPECT_NE(grid.columns, 80u) << "half of a 1280 wide window";
  EXPECT_EQ(w.app.panes.find(e)->terminal->screen()->screen.cols, grid.columns);

  // The handler does not close the window itself but returns a close request. Nothing runs the
  // task in this test, so the request is sent by hand below.
  EXPECT_EQ(messages_of(task), (std::vector{runtime::AppMessage(runtime::WindowCloseRequested{kDetached})}));
  EXPECT_EQ(actions_of(task), (std::vector{runtime::ToolkitAction(runtime::FocusWindow{kMain})}));
  // The emptied window closes without ending a session: they all live in the main window now.
  const runtime::Task close = w.send(runtime::WindowCloseRequested{kDetached});
  EXPECT_EQ(actions_of(close), (std::vector{runtime::ToolkitAction(runtime::CloseWindow{kDetached})}));
  EXPECT_TRUE(w.panes.closed.empty());
}

TEST(DockBackHandler, WithoutAFocusedGroupThePanesGoToTheFirstGroup) {
  TwoWindows w;
  const PaneId c = w.add_pane();
  w.tree(kDetached).insert_tab(w.tree(kDetached).root, 0, c);
  // The split left a focused group behind, so it is cleared to reach the fallback. The panes then
  // join left, and that group becomes the focused one.
  w.tree(kMain).focused.reset();
  w.send(panes::DockBackRequested{kDetached});
  EXPECT_EQ(w.tabs(w.left), (std::vector{w.a, c}));
  EXPECT_EQ(w.tree(kMain).focused, w.left);
}

TEST(DockBackHandler, RequestsThatCannotApplyChangeNothing) {
  struct Case {
    const char* name;
    runtime::WindowId source;
    bool drop_main_window;
  };
  const Case cases[] = {
      {"the main window itself", kMain, false},
      {"a window that is not open", runtime::WindowId{2999}, false},
      {"no main window", kDetached, true},
  };
  for (const Case& c : cases) {
    TwoWindows w;
    const PaneId pane = w.add_pane();
    w.tree(kDetached).insert_tab(w.tree(kDetached).root, 0, pane);
    // Clears only the main window id. Its entry in window_states stays, so the tree can still be
    // compared afterwards.
    if (c.drop_main_window) w.app.main_window.reset();
    // A copy of the whole tree, so the comparison covers more than the list of panes.
    const dock::DockTree main_before = w.tree(kMain);
    EXPECT_TRUE(w.send(panes::DockBackRequested{c.source}).empty()) << c.name;
    EXPECT_EQ(w.tree(kMain), main_before) << c.name;
    EXPECT_EQ(runtime::dock_pane_ids(w.tree(kDetached)), (std::vector{pane})) << c.name;
    // Still the window the fixture focused last: a rejected request does not move the focus
    // either.
    EXPECT_EQ(w.app.last_focused_window, kDetached) << c.name;
  }
}

TEST(DockBackHandler, AnEmptyDetachedWindowStillFocusesTheMainWindowAndCloses) {
  TwoWindows w;
  const dock::DockTree main_before = w.tree(kMain);
  const runtime::Task task = w.send(panes::DockBackRequested{kDetached});
  // With no pane to move, the main tree stays equal to its copy, yet the focus change and the
  // close request are the same as for a full window.
  EXPECT_EQ(w.tree(kMain), main_before);
  EXPECT_EQ(w.app.last_focused_window, kMain);
  EXPECT_EQ(messages_of(task), (std::vector{runtime::AppMessage(runtime::WindowCloseRequested{kDetached})}));
  EXPECT_EQ(actions_of(task), (std::vector{runtime::ToolkitAction(runtime::FocusWindow{kMain})}));
}

}  // namespace
}  // namespace velbrin::workspace
