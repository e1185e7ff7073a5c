#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "agent_state/attention_state.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "runtime/dock_actions.h"
#include "workspace/dock_shortcuts.h"
#include "workspace/setup_form_refocus.h"

namespace velbrin::workspace {
namespace {

using dock::NodeId;
using dock::PaneId;
using input::CharacterKey;
using input::KeyLocation;
using input::NamedKey;

// Starts numbered panes (or refuses to) and records the sessions it was asked to close.
struct FakePanes : panes::PaneLifecycle {
  std::uint64_t next = 1;
  bool refuse = false;
  std::vector<PaneId> closed;
  std::vector<std::string> profiles_started;

  std::optional<PaneId> start_default_shell(pane_state::GridSize) override {
    if (refuse) return std::nullopt;
    return PaneId{next++};
  }
  std::optional<PaneId> start_from_profile(std::string_view profile_id, pane_state::GridSize) override {
    profiles_started.emplace_back(profile_id);
    if (refuse) return std::nullopt;
    return PaneId{next++};
  }
  void close_session_of_pane(PaneId pane) override { closed.push_back(pane); }
};

// One main window, focused.
struct Workspace {
  app::App app;
  FakePanes panes;
  runtime::WindowId window{1};

  Workspace() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main});
    app::handle_window_focused(app, window);
  }
  dock::DockTree& tree() { return app.window_states.at(window).dock; }

  // The road of one key press; "terminal" when no dock chord matched, "keys to" and the widget
  // when the keys are taken out of the text fields to it.
  std::string press(const input::LogicalKey& key, input::Modifiers modifiers,
                    KeyLocation location = KeyLocation::standard) {
    const std::optional<shortcuts::KeyAction> action =
        shortcuts::match_shortcut(app.keybindings, key, modifiers, location);
    const std::optional<runtime::Task> task =
        action ? route_dock_shortcut(app, app, app, app::window_content(app), panes, *action) : std::nullopt;
    if (!task) return "terminal";
    if (task->empty()) return "done";
    const auto* act = std::get_if<runtime::ActionItem>(&task->items.at(0));
    const auto* focus = act ? std::get_if<runtime::FocusContainer>(&act->action) : nullptr;
    if (focus && task->items.size() == 1) return "keys to " + focus->widget_id;
    const auto* ready = std::get_if<runtime::ReadyMessage>(&task->items.at(0));
    if (ready && ready->message.get_if<OpenNewTab>()) return "OpenNewTab";
    const ToggleSidePanelView* toggle = ready ? ready->message.get_if<ToggleSidePanelView>() : nullptr;
    return toggle && toggle->view == runtime::SidePanelView::Projects ? "Projects" : "other task";
  }
};

std::string shape(const dock::DockTree& tree) {
  std::string text;
  for (const NodeId group : tree.all_leaves()) {
    const auto tabs = tree.tabs_of(group);
    text += "[";
    for (std::size_t i = 0; i < tabs->panes.size(); ++i) {
      text += (i ? " " : "") + std::to_string(tabs->panes[i].value) + (i == tabs->active ? "*" : "");
    }
    text += tree.focused == group ? "]! " : "] ";
  }
  return text;
}

const input::Modifiers kCtrl{.ctrl = true};
const input::Modifiers kCtrlShift{.shift = true, .ctrl = true};
const input::Modifiers kAlt{.alt = true};

TEST(DockActions, TheRoadOfAKeyPressThroughTheDock) {
  Workspace w;
  // Ctrl+\ into the empty window: the root group takes the pane itself.
  EXPECT_EQ(w.press(CharacterKey{"\\"}, kCtrl), "done");
  EXPECT_EQ(shape(w.tree()), "[1*]! ");
  // Ctrl+\ again: a group to the right; Ctrl+Shift+\ (typed as "|"): one below that.
  EXPECT_EQ(w.press(CharacterKey{"\\"}, kCtrl), "done");
  EXPECT_EQ(w.press(CharacterKey{"|"}, kCtrlShift), "done");
  EXPECT_EQ(shape(w.tree()), "[1*] [2*] [3*]! ");
  ASSERT_EQ(w.tree().node_of(w.tree().root).index(), 1u);  // a split at the root

  // Alt+arrows move the focus between neighbours and stop at the edges. A move takes the keys
  // out of any text field to the pane that now has the focus; a stop leaves them where they are.
  const auto focus = [&](NamedKey key, const std::string& road) {
    EXPECT_EQ(w.press(key, kAlt), road);
    return shape(w.tree());
  };
  EXPECT_EQ(focus(NamedKey::up, "keys to terminal-pane-2"), "[1*] [2*]! [3*] ");
  EXPECT_EQ(focus(NamedKey::up, "done"), "[1*] [2*]! [3*] ");
  EXPECT_EQ(focus(NamedKey::left, "keys to terminal-pane-1"), "[1*]! [2*] [3*] ");
  EXPECT_EQ(focus(NamedKey::left, "done"), "[1*]! [2*] [3*] ");
  EXPECT_EQ(focus(NamedKey::right, "keys to terminal-pane-2"), "[1*] [2*]! [3*] ");
  EXPECT_EQ(focus(NamedKey::down, "keys to terminal-pane-3"), "[1*] [2*] [3*]! ");

  // Ctrl+Shift+T takes the new-tab message's road; its handler appends to the focused group.
  EXPECT_EQ(w.press(CharacterKey{"t"}, kCtrlShift), "OpenNewTab");
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  EXPECT_EQ(shape(w.tree()), "[1*] [2*] [3 4*]! ");

  // Ctrl+Shift+B takes the side panel button's road to the Projects view.
  EXPECT_EQ(w.press(CharacterKey{"B"}, kCtrlShift), "Projects");

  // Ctrl+Shift+W closes the active tab and its session; closing the group's last tab removes
  // the group, collapses its split and focuses the neighbour that took its space, so the next
  // Ctrl+Shift+W closes that neighbour and not the first group.
  EXPECT_EQ(w.press(CharacterKey{"w"}, kCtrlShift), "done");
  EXPECT_EQ(shape(w.tree()), "[1*] [2*] [3*]! ");
  EXPECT_EQ(w.press(CharacterKey{"w"}, kCtrlShift), "done");
  EXPECT_EQ(shape(w.tree()), "[1*] [2*]! ");
  EXPECT_EQ(w.press(CharacterKey{"w"}, kCtrlShift), "done");
  EXPECT_EQ(shape(w.tree()), "[1*]! ");
  EXPECT_EQ(w.panes.closed, (std::vector{PaneId{4}, PaneId{3}, PaneId{2}}));

  // Keys without a dock chord go on to the terminal.
  EXPECT_EQ(w.press(CharacterKey{"w"}, kCtrl), "terminal");
  EXPECT_EQ(w.press(NamedKey::left, kAlt, KeyLocation::numpad), "terminal");
  EXPECT_EQ(w.press(CharacterKey{"p"}, kCtrlShift), "terminal");  // bound, but not the dock's
}

// The widget the task gives the focus to, or "" when it moves none.
std::string focused_container(const runtime::Task& task) {
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item))
      if (const auto* focus = std::get_if<runtime::FocusContainer>(&action->action)) return focus->widget_id;
  return "";
}

TEST(DockActions, ADockShortcutGivesTheFocusBackToAShownSetupForm) {
  Workspace w;
  runtime::WindowState& state = w.app.window_states.at(w.window);
  state.side_panel_view = runtime::SidePanelView::Managers;
  state.side_panel_collapsed = false;
  state.setup_form.open = true;
  const std::string form = "manager-setup-window-" + std::to_string(w.window.value);
  const auto focus_after = [&](const input::LogicalKey& key, input::Modifiers modifiers) {
    const std::optional<shortcuts::KeyAction> action =
        shortcuts::match_shortcut(w.app.keybindings, key, modifiers, KeyLocation::standard);
    const std::optional<runtime::Task> task =
        action ? route_dock_shortcut(w.app, w.app, w.app, app::window_content(w.app), w.panes, *action)
               : std::nullopt;
    return task ? focused_container(*task) : "(no action)";
  };
  EXPECT_EQ(focus_after(CharacterKey{"\\"}, kCtrl), form);
  EXPECT_EQ(focus_after(CharacterKey{"|"}, kCtrlShift), form);
  EXPECT_EQ(focus_after(NamedKey::left, kAlt), form);
  EXPECT_EQ(focus_after(NamedKey::down, kAlt), form);
  EXPECT_EQ(focus_after(CharacterKey{"t"}, kCtrlShift), form);
  EXPECT_EQ(focus_after(CharacterKey{"w"}, kCtrlShift), form);
  // The side panel toggle is no dock move: the focus stays where the toggle puts it.
  EXPECT_EQ(focus_after(CharacterKey{"B"}, kCtrlShift), "");
  EXPECT_EQ(focus_after(CharacterKey{"w"}, kCtrl), "(no action)");

  // A closed form, or another side panel view, gets nothing back.
  state.setup_form.open = false;
  EXPECT_EQ(focus_after(CharacterKey{"\\"}, kCtrl), "");
  state.setup_form.open = true;
  state.side_panel_view = runtime::SidePanelView::Projects;
  EXPECT_EQ(focus_after(CharacterKey{"\\"}, kCtrl), "");
}

TEST(DockActions, TheSetupFormIsRefocusedAfterTheDockMovesAndNewTabOnly) {
  const runtime::WindowId window{3};
  for (std::size_t id = 0; id < shortcuts::kKeyActionCount; ++id) {
    const auto action = static_cast<shortcuts::KeyAction>(id);
    const bool refocused = id <= 6 || id == 11;
    EXPECT_EQ(focused_container(setup_form_refocus_task(action, window)),
              refocused ? "manager-setup-window-3" : "")
        << id;
    EXPECT_TRUE(setup_form_refocus_task(action, std::nullopt).empty()) << id;
  }
}

TEST(DockActions, ClosingTheLastTabKeepsAnEmptyFocusedRoot) {
  Workspace w;
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  close_focused_tab(w.app, w.app, w.app, w.panes);
  EXPECT_EQ(shape(w.tree()), "[]! ");
  EXPECT_EQ(w.panes.closed, (std::vector{PaneId{1}}));
  close_focused_tab(w.app, w.app, w.app, w.panes);  // nothing left to close
  EXPECT_EQ(w.panes.closed.size(), 1u);
  EXPECT_TRUE(w.app.window_states.contains(w.window));
}

TEST(DockActions, ClosingAnAgentPaneAsksWhileTheAgentWorksAndNotWhileItWaits) {
  Workspace w;
  pane_table::PaneSession session;
  session.agent = session::AgentKind::Codex;
  const PaneId pane = w.app.panes.insert(std::move(session));
  ASSERT_TRUE(w.tree().insert_tab(w.tree().root, 0, pane));

  w.app.attention_states[pane].code = agent_state::attention_code::kWorking;
  close_focused_tab(w.app, w.app, w.app, w.panes);
  ASSERT_TRUE(w.app.pane_close_question);
  EXPECT_EQ(w.app.pane_close_question->pane, pane);
  EXPECT_EQ(w.app.pane_close_question->program, "Codex");
  EXPECT_TRUE(w.panes.closed.empty());
  EXPECT_EQ(shape(w.tree()), "[" + std::to_string(pane.value) + "*]! ");

  w.app.pane_close_question.reset();
  w.app.attention_states[pane].code = agent_state::attention_code::kIdle;
  close_focused_tab(w.app, w.app, w.app, w.panes);
  EXPECT_FALSE(w.app.pane_close_question);
  EXPECT_EQ(w.panes.closed, (std::vector{pane}));
}

TEST(DockActions, NothingHappensWithoutAWindowOrAStartedPane) {
  app::App empty;
  FakePanes panes;
  open_new_tab(empty, empty, app::window_content(empty), panes);
  split_with_new_terminal(empty, empty, app::window_content(empty), panes, dock::SplitDirection::Right);
  close_focused_tab(empty, empty, empty, panes);
  runtime::move_focus(empty, dock::SplitAxis::Row, true);
  EXPECT_EQ(runtime::focused_pane_id(empty), std::nullopt);

  Workspace w;
  w.panes.refuse = true;
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  split_with_new_terminal(w.app, w.app, app::window_content(w.app), w.panes, dock::SplitDirection::Down);
  EXPECT_EQ(shape(w.tree()), "[]! ");
}

TEST(DockActions, NewTabsGoToTheEndOfTheFocusedGroup) {
  Workspace w;
  for (int i = 0; i < 3; ++i) open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  runtime::select_tab(w.app, w.window, w.tree().root, 1);
  EXPECT_EQ(runtime::focused_pane_id(w.app), PaneId{2});
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  EXPECT_EQ(shape(w.tree()), "[1 2 3 4*]! ");
  EXPECT_EQ(runtime::focused_pane_id(w.app), PaneId{4});
}

TEST(DockActions, NewTabStartsTheFirstLoadedProfileAndStopsWhenItDoesNotStart) {
  Workspace w;
  for (const char* id : {"first", "second"}) {
    launch_profiles::LaunchProfile profile;
    profile.id = id;
    w.app.launch_profiles.profiles.push_back(profile);
  }
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  EXPECT_EQ(w.panes.profiles_started, (std::vector<std::string>{"first"}));
  EXPECT_EQ(shape(w.tree()), "[1*]! ");
  w.panes.refuse = true;
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  EXPECT_EQ(w.panes.profiles_started.size(), 2u);
  EXPECT_EQ(shape(w.tree()), "[1*]! ");
}

TEST(DockActions, ANewTabAndBothSplitsStartTheSameTerminal) {
  const struct {
    const char* name;
    void (*open)(app::App&, panes::PaneLifecycle&);
  } actions[] = {
      {"new tab",
       [](app::App& app, panes::PaneLifecycle& panes) {
         open_new_tab(app, app, app::window_content(app), panes);
       }},
      {"split right",
       [](app::App& app, panes::PaneLifecycle& panes) {
         split_with_new_terminal(app, app, app::window_content(app), panes, dock::SplitDirection::Right);
       }},
      {"split down",
       [](app::App& app, panes::PaneLifecycle& panes) {
         split_with_new_terminal(app, app, app::window_content(app), panes, dock::SplitDirection::Down);
       }},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    // With profiles loaded, the first one in file order; with none, the default shell.
    Workspace with_profiles;
    for (const char* id : {"first", "second"}) {
      launch_profiles::LaunchProfile profile;
      profile.id = id;
      with_profiles.app.launch_profiles.profiles.push_back(profile);
    }
    action.open(with_profiles.app, with_profiles.panes);
    EXPECT_EQ(with_profiles.panes.profiles_started, (std::vector<std::string>{"first"}));
    EXPECT_EQ(shape(with_profiles.tree()), "[1*]! ");

    Workspace without_profiles;
    action.open(without_profiles.app, without_profiles.panes);
    EXPECT_TRUE(without_profiles.panes.profiles_started.empty());
    EXPECT_EQ(shape(without_profiles.tree()), "[1*]! ");
  }
}

TEST(DockActions, HeldIdentifiersThatNoLongerExistDoNothing) {
  Workspace w;
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  split_with_new_terminal(w.app, w.app, app::window_content(w.app), w.panes, dock::SplitDirection::Right);
  const std::string before = shape(w.tree());
  EXPECT_EQ(runtime::close_pane(w.app, runtime::WindowId{9}, NodeId{0}, 0), std::nullopt);  // no such window
  EXPECT_EQ(runtime::close_pane(w.app, w.window, NodeId{40}, 0), std::nullopt);             // past the slots
  EXPECT_EQ(runtime::close_pane(w.app, w.window, NodeId{0}, 5), std::nullopt);              // past the tabs
  runtime::select_tab(w.app, w.window, w.tree().root, 0);                                   // a split
  runtime::select_tab(w.app, w.window, NodeId{0}, 3);
  EXPECT_EQ(shape(w.tree()), before);
}

TEST(DockActions, TabDrops) {
  const auto right = dock::DropTarget{dock::DropSplit{dock::SplitDirection::Right}};
  {
    Workspace w;  // one of three tabs onto its own group's right edge: a new group
    for (int i = 0; i < 3; ++i) open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
    const auto moved =
        runtime::drop_dragged_tab(w.app, {w.window, NodeId{0}, 1}, {w.window, NodeId{0}, right});
    EXPECT_EQ(moved, (runtime::MovedPane{PaneId{2}, NodeId{1}, false}));
    EXPECT_EQ(shape(w.tree()), "[1 3*] [2*]! ");
  }
  {
    Workspace w;  // the only tab, or a group's active tab, onto its own group: nothing
    open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
    EXPECT_EQ(runtime::drop_dragged_tab(w.app, {w.window, NodeId{0}, 0}, {w.window, NodeId{0}, right}),
              std::nullopt);
    open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
    EXPECT_EQ(
        runtime::drop_dragged_tab(w.app, {w.window, NodeId{0}, std::nullopt}, {w.window, NodeId{0}, right}),
        std::nullopt);
    EXPECT_EQ(shape(w.tree()), "[1 2*]! ");
    // Within its own strip, to the front.
    runtime::drop_dragged_tab(w.app, {w.window, NodeId{0}, 1}, {w.window, NodeId{0}, dock::DropIntoTabs{0}});
    EXPECT_EQ(shape(w.tree()), "[2* 1]! ");
    // To the right within its own strip: the index counts the strip as it was before the move.
    open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
    runtime::drop_dragged_tab(w.app, {w.window, NodeId{0}, 0}, {w.window, NodeId{0}, dock::DropIntoTabs{2}});
    EXPECT_EQ(shape(w.tree()), "[1 2* 3]! ");
  }
  {
    Workspace w;  // the last tab of a detached window into the main window
    open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
    const runtime::WindowId detached{2};
    app::handle_window_opened(w.app,
                              runtime::WindowOpened{std::nullopt, detached, runtime::WindowKind::Detached});
    w.app.window_states.at(detached).dock.insert_tab(NodeId{0}, 0, PaneId{9});
    const auto moved = runtime::drop_dragged_tab(w.app, {detached, NodeId{0}, std::nullopt},
                                                 {w.window, NodeId{0}, dock::DropIntoTabs{7}});
    EXPECT_EQ(moved, (runtime::MovedPane{PaneId{9}, NodeId{0}, true}));
    EXPECT_EQ(shape(w.tree()), "[1 9*]! ");
    EXPECT_EQ(shape(w.app.window_states.at(detached).dock), "[]! ");
    // A group that is gone is no target.
    EXPECT_EQ(runtime::drop_dragged_tab(w.app, {w.window, NodeId{0}, 0}, {detached, NodeId{3}, right}),
              std::nullopt);
  }
}

TEST(DockActions, PaneQueriesAcrossWindows) {
  Workspace w;
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  split_with_new_terminal(w.app, w.app, app::window_content(w.app), w.panes, dock::SplitDirection::Down);
  open_new_tab(w.app, w.app, app::window_content(w.app), w.panes);
  EXPECT_EQ(runtime::dock_pane_ids(w.tree()), (std::vector{PaneId{1}, PaneId{2}, PaneId{3}}));

  app::handle_window_opened(
      w.app, runtime::WindowOpened{std::nullopt, runtime::WindowId{2}, runtime::WindowKind::Detached});
  w.app.window_states.at(runtime::WindowId{2}).dock.insert_tab(NodeId{0}, 0, PaneId{7});
  EXPECT_EQ(runtime::locate_pane(w.app, PaneId{3}), (runtime::PaneLocation{w.window, NodeId{1}, 1}));
  EXPECT_EQ(runtime::locate_pane(w.app, PaneId{7}),
            (runtime::PaneLocation{runtime::WindowId{2}, NodeId{0}, 0}));
  EXPECT_EQ(runtime::locate_pane(w.app, PaneId{8}), std::nullopt);

  EXPECT_EQ(runtime::visible_panes(w.app), (std::unordered_set{PaneId{1}, PaneId{3}, PaneId{7}}));
  w.app.window_states.at(runtime::WindowId{2}).minimized = true;
  w.app.window_states.at(w.window).covered = true;
  EXPECT_TRUE(runtime::visible_panes(w.app).empty());
}

}  // namespace
}  // namespace velbrin::workspace
