// The records browser in a window of the application: shown with the Orchestrators view, driven
// by its messages and the keyboard, its loads run here over a Manager written by the Manager
// library.

#include "orchestrator/records_browser.h"
#include "orchestrator/records_browser_keys.h"

#include <gtest/gtest.h>

#include "../support/blocking_jobs.h"
#include "../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "manager_browser/nav_targets.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager_browser {
namespace {

namespace mb = manager_browser;
namespace a = mb::browser_action;
constexpr runtime::WindowId kWindow{5};

// Holds an application with one focused main window and a Manager on disk in a temporary folder.
// The folder is declared before the Manager because members are initialised in that order and the
// Manager is placed inside it.
struct Fixture {
  testing_support::TempFolder folder;
  manager::storage_testing::PlacedManager placed =
      manager::storage_testing::place_manager(folder.path() / "m", "manager-a1");
  app::App app;
  app::UpdateContext context;

  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    // Makes the side panel visible in the window's state, but does not start the browser; show()
    // does that.
    window().side_panel_view = runtime::SidePanelView::Managers;
    window().side_panel_collapsed = false;
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  mb::ManagerBrowserState& browser() { return window().manager_browser; }
  // Works through a task so that the test can check the finished state straight afterwards.
  void settle(runtime::Task task) { test_support::settle(app, std::move(task), context); }
  void show() { settle(orchestrator::activate_records_browser(app, app, kWindow, placed.registry_root)); }
  // Returns the task without running it, which lets a test inspect it, or change the state before
  // the load it contains gets to run.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // Reads the generation at the time of the call, so the message counts as drawn from the present
  // state. Tests for outdated messages build theirs by hand.
  void act(mb::BrowserAction action) {
    settle(send(orchestrator::OrchestratorBrowserEvent{orchestrator::browser_event::Action{std::move(action)},
                                                       kWindow, browser().request_generation}));
  }
  runtime::Task key(runtime::LogicalKey key, runtime::Modifiers modifiers = 0) {
    runtime::KeyPressed press{std::move(key)};
    press.modifiers = modifiers;
    return send(workspace::WindowEvent{press});
  }
};

TEST(RecordsBrowserHandlers, ShowingThePanelListsTheRegistryAndSelectingLoadsTheOverview) {
  Fixture f;
  f.show();
  // The listing knows the Orchestrator only by its id, so the id is its label as well. "Planner"
  // appears further down, once its overview has been read.
  EXPECT_EQ(f.browser().orchestrators, (std::vector<mb::OrchestratorEntry>{{"manager-a1", "manager-a1"}}));
  EXPECT_EQ(f.browser().listing_state, mb::ListingState::Listed);
  EXPECT_FALSE(f.browser().loading);
  EXPECT_TRUE(f.window().orchestrator_keyboard_mode);
  // Refresh is the first target here, since there is no history and so no Back before it.
  EXPECT_EQ(f.window().orchestrator_keyboard_focus, mb::BrowserAction(a::Refresh{}));

  f.act(a::SelectOrchestrator{"manager-a1"});
  EXPECT_TRUE(f.browser().page_loaded);
  EXPECT_EQ(f.browser().title, "Overview");
  EXPECT_EQ(f.browser().orchestrators.front().label, "Planner");

  f.act(a::OpenView{mb::browser_view::Goals{}});
  EXPECT_TRUE(f.browser().page_loaded);
  EXPECT_TRUE(f.browser().can_go_back);
  f.act(a::Back{});
  EXPECT_EQ(f.browser().view, mb::BrowserView(mb::browser_view::Overview{}));
}

TEST(RecordsBrowserHandlers, MessagesOfAnOlderGenerationOrAHiddenPanelChangeNothing) {
  Fixture f;
  f.show();
  // Kept from before the refresh, which moves the generation on. The selection sent with it is
  // then too old: it gives an empty task and selects nothing.
  const std::uint64_t old = f.browser().request_generation;
  f.act(a::Refresh{});
  EXPECT_TRUE(
      f.send(orchestrator::OrchestratorBrowserEvent{
                 orchestrator::browser_event::Action{a::SelectOrchestrator{"manager-a1"}}, kWindow, old})
          .empty());
  EXPECT_FALSE(f.browser().selected_orchestrator);

  // A load still running when the panel is hidden is dropped on arrival.
  runtime::Task load = f.send(orchestrator::OrchestratorBrowserEvent{
      orchestrator::browser_event::Action{a::SelectOrchestrator{"manager-a1"}}, kWindow,
      f.browser().request_generation});
  ASSERT_FALSE(load.empty());
  // Hidden between sending and running the load, so the answer reaches a browser that is no longer
  // active. The check above makes sure there was a load to drop.
  orchestrator::deactivate_records_browser(f.app, kWindow);
  f.settle(std::move(load));
  EXPECT_FALSE(f.browser().page_loaded);
  EXPECT_FALSE(f.browser().in_flight_request);
  EXPECT_FALSE(f.window().orchestrator_keyboard_mode);

  // A window that is gone takes nothing.
  EXPECT_TRUE(f.send(orchestrator::OrchestratorBrowserEvent{orchestrator::browser_event::Action{a::Refresh{}},
                                                            runtime::WindowId{99}, 1})
                  .empty());
}

TEST(RecordsBrowserHandlers, TheFolderPickerIsTitledAndItsFolderOpens) {
  Fixture f;
  f.show();
  runtime::Task picker = f.send(orchestrator::OrchestratorBrowserEvent{
      orchestrator::browser_event::Action{a::ChooseDirectory{}}, kWindow, f.browser().request_generation});
  ASSERT_EQ(picker.items.size(), 1u);
  auto* item = std::get_if<runtime::WindowActionItem>(&picker.items.front());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->action.work, runtime::WindowWork(runtime::PickFolder{"Open Orchestrator directory"}));
  // Calls the reply directly with a path, in place of a real dialog, and gets the message the
  // application would receive from one.
  runtime::AppMessage answer = item->reply(runtime::PickedFolder{f.placed.workspace.string()});
  f.settle(f.send(std::move(answer)));
  // The workspace is the Orchestrator's own directory, not a registry. It is therefore selected
  // without a click, and its overview has already replaced the id with the name.
  EXPECT_EQ(f.browser().directory, f.placed.workspace);
  EXPECT_EQ(f.browser().selected_orchestrator, "manager-a1");
  EXPECT_TRUE(f.browser().page_loaded);
  EXPECT_EQ(f.browser().orchestrators, (std::vector<mb::OrchestratorEntry>{{"manager-a1", "Planner"}}));
}

TEST(RecordsBrowserHandlers, TheKeyboardWalksThePanelAndPerformsTheFocusedAction) {
  Fixture f;
  f.show();
  f.act(a::SelectOrchestrator{"manager-a1"});
  const std::vector<mb::BrowserAction> targets = mb::build_browser_nav_targets(f.browser());
  // Stops the test before front() and back() are used on a list that might be empty.
  ASSERT_GT(targets.size(), 3u);
  // Starts at the last target, so one Tab has to wrap round to the first and Shift+Tab has to wrap
  // back again.
  f.window().orchestrator_keyboard_focus = targets.back();
  EXPECT_TRUE(f.key(runtime::NamedKey::Tab).empty());
  EXPECT_EQ(f.window().orchestrator_keyboard_focus, targets.front());
  EXPECT_EQ(f.browser().focus_highlight, targets.front());
  f.key(runtime::NamedKey::Tab, runtime::kShift);
  EXPECT_EQ(f.window().orchestrator_keyboard_focus, targets.back());

  // Keys the panel does not use stop at it while it owns the keyboard.
  const std::uint64_t generation = f.browser().request_generation;
  // Enter and Tab with Ctrl count as other keys than the plain ones. None of the four may start
  // work, move the focus or change the generation.
  for (const auto& [key, modifiers] : std::vector<std::pair<runtime::LogicalKey, runtime::Modifiers>>{
           {runtime::NamedKey::Enter, runtime::kCtrl},
           {runtime::NamedKey::ArrowDown, 0},
           {std::string("a"), 0},
           {runtime::NamedKey::Tab, runtime::kCtrl}}) {
    EXPECT_TRUE(f.key(key, modifiers).empty());
  }
  EXPECT_EQ(f.browser().request_generation, generation);
  EXPECT_EQ(f.window().orchestrator_keyboard_focus, targets.back());

  const mb::BrowserAction goals = a::OpenView{mb::browser_view::Goals{}};
  // Puts the focus straight on the Goals section instead of tabbing there. The space key, which
  // arrives as text and not as a named key, then performs that action and starts its load.
  f.window().orchestrator_keyboard_focus = goals;
  f.settle(f.key(std::string(" ")));
  EXPECT_EQ(f.browser().view, mb::BrowserView(mb::browser_view::Goals{}));
  EXPECT_TRUE(f.browser().page_loaded);

  f.key(runtime::NamedKey::Escape);
  EXPECT_FALSE(f.window().orchestrator_keyboard_mode);
  EXPECT_FALSE(f.window().orchestrator_keyboard_focus);
  runtime::KeyPressed tab{runtime::NamedKey::Tab};
  // After Escape the handler returns no value for Tab, as opposed to the empty task it gave for
  // unused keys before, so the key is free for the rest of the application. The same app serves
  // for each of its four state parameters.
  EXPECT_FALSE(orchestrator::handle_manager_browser_key(f.app, f.app, f.app, f.app, tab).has_value());
}

}  // namespace
}  // namespace velbrin::manager_browser
