// The Orchestrators panel and its setup form through the update function: showing and leaving the
// view, opening the form, its job answers (also late ones), the folder dialog, the keyboard
// focus replies, and a whole creation written into a real registry folder.
#include "orchestrator/setup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/blocking_jobs.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "manager_storage/storage_paths.h"
#include "orchestrator/panel.h"
#include "testing/temp_folder.h"

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;
// The number is also part of the widget ids checked below, as in "manager-setup-window-1".
constexpr runtime::WindowId kWindow{1};

// An app with one main window and a registry in a temporary folder, driven by messages as the real
// one is. The folder has to be declared before the context, because the context's initializer
// reads its path and members are built in declaration order.
struct Panel {
  testing_support::TempFolder folder;
  app::App app;
  app::UpdateContext context{.isolated = true, .config_dir = folder.path()};

  Panel() {
    // window() looks the window up with at(), which throws for an unknown id, so the window has to
    // be opened before anything else is done.
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app.project_catalog_path = folder.path() / "elsewhere" / "projects.toml";  // not the default catalog
  }
  // Runs one update and hands back the task without running its jobs. A test can therefore send
  // other messages between a job's start and its answer.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // Also runs the task's jobs and feeds their answers back into the app, for steps where the order
  // of events doesn't matter.
  void settle(runtime::Task task) { test_support::settle(app, std::move(task), context); }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  manager_browser::ManagerBrowserState& browser() { return window().manager_browser; }
  orchestrator_setup::SetupFormState& form() { return window().setup_form; }

  // The view shown, on the test's own registry folder.
  void show() {
    // The returned task is dropped, so the browser's first load never answers and stays marked as
    // running. The save test further down depends on that.
    send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers});
    // Set after the toggle, because showing the view fills in the default registry root; the other
    // order would lose the test's own folder.
    browser().directory = folder.path() / "managers";
    browser().directory_label = browser().directory->string();
  }
  runtime::Task create() {
    // Carries the browser's current generation, without which the request would be ignored as
    // stale.
    return send(
        OrchestratorBrowserEvent{browser_event::Action{manager_browser::browser_action::CreateOrchestrator{}},
                                 kWindow, browser().request_generation});
  }
  // Reads the form's generation at the time of the call, so an element sent after a close and
  // reopen counts for the new form.
  runtime::Task element(orchestrator_setup::SetupElement element) {
    return send(OrchestratorSetupEvent{std::move(element), kWindow, form().setup_generation});
  }
};

std::size_t jobs(const runtime::Task& task) {
  return static_cast<std::size_t>(std::ranges::count_if(task.items, [](const runtime::TaskItem& item) {
    return std::holds_alternative<runtime::BlockingJob>(item);
  }));
}

// Runs the first job in the task and returns its answer unsent, so the caller decides when, and in
// what state of the form, it arrives. A task without a job fails the test and gives a harmless
// message.
runtime::AppMessage run_only_job(runtime::Task& task) {
  for (runtime::TaskItem& item : task.items)
    if (auto* job = std::get_if<runtime::BlockingJob>(&item)) return job->run();
  ADD_FAILURE() << "no job";
  return runtime::Ignored{};
}

// Finds the first toolkit action of the given type, or null. The pointer leads into the task, so
// the task has to outlive it; the callers keep theirs in a local variable.
template <class Action>
const Action* toolkit_action(const runtime::Task& task) {
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item))
      if (const auto* found = std::get_if<Action>(&action->action)) return found;
  return nullptr;
}

TEST(OrchestratorSetupHandlers, ShowingTheViewTakesTheKeyboardAndLeavingItClosesTheForm) {
  Panel p;
  p.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers});
  EXPECT_TRUE(p.browser().active);
  EXPECT_TRUE(p.window().orchestrator_keyboard_mode);
  EXPECT_EQ(p.browser().directory, manager::default_manager_registry_root());
  EXPECT_EQ(p.browser().directory_origin, manager_browser::DirectoryOrigin::DefaultRegistry);
  // Moves the browser off the default registry, checked just above, before the form is opened on
  // whatever directory is set.
  p.browser().directory = p.folder.path() / "managers";
  p.create();
  ASSERT_TRUE(p.form().open);
  const std::uint64_t generation = p.form().setup_generation;

  p.send(workspace::ToggleWindowSidePanelView{kWindow, runtime::SidePanelView::Managers});  // hides the panel
  EXPECT_FALSE(p.browser().active);
  EXPECT_FALSE(p.window().orchestrator_keyboard_mode);
  EXPECT_FALSE(p.form().open);
  // Leaving the view raises the generation, so answers and elements meant for the form that was
  // open no longer match.
  EXPECT_GT(p.form().setup_generation, generation);
}

TEST(OrchestratorSetupHandlers, TheRecordsBrowserWaitsWhileTheFormIsOpen) {
  namespace action = manager_browser::browser_action;
  Panel p;
  p.show();
  p.create();
  ASSERT_TRUE(p.form().open);
  // Sends browser actions with the current generation, so that an empty task can only come from
  // the open form and not from a stale request.
  const auto browse = [&](manager_browser::BrowserAction a) {
    return p.send(OrchestratorBrowserEvent{browser_event::Action{std::move(a)}, kWindow,
                                           p.browser().request_generation});
  };
  EXPECT_TRUE(browse(action::OpenView{manager_browser::browser_view::Goals{}}).empty());
  EXPECT_TRUE(browse(action::ChooseDirectory{}).empty());
  // The empty task alone would not show this: the view must not have switched to Goals either.
  EXPECT_EQ(p.browser().view, manager_browser::BrowserView{manager_browser::browser_view::Overview{}});

  // Closing hands the panel back to the browser, which reloads what it shows.
  runtime::Task closed = p.element(el::Close{});
  EXPECT_FALSE(p.form().open);
  const auto ready = std::ranges::find_if(closed.items, [](const runtime::TaskItem& item) {
    return std::holds_alternative<runtime::ReadyMessage>(item);
  });
  ASSERT_NE(ready, closed.items.end());
  // The refresh is posted as a message and not run at once, so it's looked for among the task's
  // items.
  const auto* posted = &std::get<runtime::ReadyMessage>(*ready);
  const auto* refresh = posted->message.get_if<OrchestratorBrowserEvent>();
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->event, RecordsBrowserEvent{browser_event::Action{action::Refresh{}}});
  // The same action that gave nothing while the form was open now has an effect.
  EXPECT_FALSE(browse(action::ChooseDirectory{}).empty());
}

TEST(OrchestratorSetupHandlers, OpeningTheFormLoadsItAndFocusesThePanel) {
  Panel p;
  p.show();
  runtime::Task stale = p.send(
      OrchestratorBrowserEvent{browser_event::Action{manager_browser::browser_action::CreateOrchestrator{}},
                               kWindow, p.browser().request_generation - 1});
  // A request from an older state of the browser neither opens the form nor starts a job.
  EXPECT_TRUE(stale.empty());
  EXPECT_FALSE(p.form().open);

  runtime::Task opened = p.create();
  ASSERT_TRUE(p.form().open);
  // One job, the load, goes out together with the focus change, and the form shows Loading until
  // that job answers.
  EXPECT_EQ(jobs(opened), 1u);
  const auto* focus = toolkit_action<runtime::FocusContainer>(opened);
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->widget_id, "manager-setup-window-1");
  EXPECT_EQ(p.form().setup_status, orchestrator_setup::SetupStatus::Loading);
  // Another catalog than the default one is not offered for linking.
  EXPECT_EQ(p.form().setup_target->catalog, std::nullopt);
  EXPECT_TRUE(p.create().empty());  // the form is open already

  p.settle(std::move(opened));
  // A missing catalog doesn't stop the form: it becomes Ready with code 0 as a hint, and a manager
  // can still be created without linked projects.
  EXPECT_EQ(p.form().setup_status, orchestrator_setup::SetupStatus::Ready);
  EXPECT_EQ(p.form().setup_error, 0);  // "Save existing projects in Projects before linking them."
  EXPECT_FALSE(p.form().catalog_ready);
}

TEST(OrchestratorSetupHandlers, ACreationIsSavedAndTheNewOrchestratorBecomesTheShownOne) {
  Panel p;
  p.show();
  // The load has to be settled first, because a form that is still Loading ignores names,
  // directories and saves.
  p.settle(p.create());
  p.element(el::Focus{});
  p.element(el::Name{"Ops"});
  p.element(el::Directory{(p.folder.path() / "ops").string()});
  // No project is selected, so the save is accepted although no catalog is loaded.
  runtime::Task saving = p.element(el::Save{});
  EXPECT_EQ(p.form().setup_status, orchestrator_setup::SetupStatus::Saving);
  // The job really writes the registry entry into the temporary folder; the form hears of it only
  // when the answer is sent.
  runtime::AppMessage answer = run_only_job(saving);
  runtime::Task after = p.send(std::move(answer));

  EXPECT_FALSE(p.form().open);
  ASSERT_TRUE(p.app.status_notice);
  EXPECT_EQ(p.app.status_notice->text, "Orchestrator setup saved");
  ASSERT_TRUE(p.browser().selected_orchestrator);
  EXPECT_TRUE(std::filesystem::exists(
      manager::registry_entry_path(p.folder.path() / "managers", *p.browser().selected_orchestrator)));
  // The browser opens the saved Orchestrator and loads its records.
  EXPECT_EQ(p.browser().directory, p.folder.path() / "managers");
  ASSERT_EQ(p.browser().orchestrators.size(), 1u);
  EXPECT_EQ(p.browser().orchestrators.front().id, *p.browser().selected_orchestrator);
  // The view's first load is still running, so this one waits for it.
  EXPECT_TRUE(p.browser().loading);
  ASSERT_TRUE(p.browser().queued_request);
  // The queued request is the current one, so the records that will be loaded next are those of
  // the new Orchestrator.
  EXPECT_EQ(p.browser().queued_request, p.browser().current_request);
  // Nothing new is started now, since the request waits in the queue for the running load.
  EXPECT_TRUE(after.empty());
}

TEST(OrchestratorSetupHandlers, AnswersForAClosedFormAreDroppedAndAReopenedFormKeepsItsSave) {
  Panel p;
  p.show();
  // The load is held back unanswered, so that the form can be closed before its answer comes.
  runtime::Task load = p.create();
  p.element(el::Close{});
  p.send(run_only_job(load));  // the load answers after the form closed
  // Had the late answer been applied, the status would be Ready.
  EXPECT_EQ(p.form().setup_status, orchestrator_setup::SetupStatus::Loading);
  EXPECT_FALSE(p.form().open);

  p.settle(p.create());
  p.element(el::Name{"Ops"});
  p.element(el::Directory{(p.folder.path() / "ops").string()});
  runtime::Task saving = p.element(el::Save{});
  // Closing doesn't cancel the save: its job is still held in `saving`, and the form has to
  // remember it.
  p.element(el::Close{});
  p.create();
  EXPECT_TRUE(p.form().open);
  // Reopening neither loads afresh nor clears the fields, because a save is still out. Starting
  // over here would lose track of its result.
  EXPECT_EQ(p.form().setup_status, orchestrator_setup::SetupStatus::Saving);
  EXPECT_EQ(p.form().name_text, "Ops");
  // Unlike the load above, this late answer counts: it closes the reopened form and selects the
  // new Orchestrator.
  p.send(run_only_job(saving));
  EXPECT_FALSE(p.form().open);
  EXPECT_TRUE(p.browser().selected_orchestrator);
}

TEST(OrchestratorSetupHandlers, TheFolderDialogAnswerCountsOnlyForItsRequest) {
  Panel p;
  p.show();
  p.settle(p.create());
  runtime::Task dialog = p.element(el::ChooseDirectory{});
  ASSERT_EQ(dialog.items.size(), 2u);
  const auto& pick = std::get<runtime::WindowActionItem>(dialog.items.front());
  EXPECT_EQ(std::get<runtime::PickFolder>(pick.action.work).title, "Orchestrator directory");
  const runtime::AppMessage chosen = pick.reply(runtime::PickedFolder{"/chosen/ops"});
  // The reply puts the dialog's request into the message. The test takes it from there, to send
  // answers with the same request itself.
  const orchestrator_setup::SetupRequest request = chosen.get_if<OrchestratorDirectoryPicked>()->request;

  p.send(OrchestratorDirectoryPicked{std::string("/chosen/ops"), request, kWindow});
  EXPECT_EQ(p.form().directory_text, "/chosen/ops");
  // The first answer used the request up, so a second one with the same request changes nothing.
  p.send(OrchestratorDirectoryPicked{std::string("/late"), request, kWindow});
  EXPECT_EQ(p.form().directory_text, "/chosen/ops");

  p.element(el::ChooseDirectory{});
  const orchestrator_setup::SetupRequest second = *p.form().dialog_request;
  // The bytes 0xff and 0xfe can't occur in UTF-8. Such a path can't be held as text, so the field
  // is emptied and error 1 is shown, and the earlier choice doesn't stay behind as if it had been
  // picked.
  p.send(OrchestratorDirectoryPicked{std::string("/bad/\xff\xfe"), second, kWindow});
  EXPECT_EQ(p.form().directory_text, "");
  EXPECT_EQ(p.form().setup_error, 1);
}

TEST(OrchestratorSetupHandlers, FocusRepliesMoveThroughTheFieldsAndActivateTheHighlight) {
  Panel p;
  p.show();
  p.app.last_focused_window = kWindow;
  p.settle(p.create());
  const auto reply = [&](std::optional<std::string> focused, orchestrator_setup::SetupFocusMove move) {
    // A reply counts only with the window's latest stamp, so the stamp is raised first and then
    // put into the message.
    ++p.window().orchestrator_focus_stamp;  // as the key handler does before it asks
    return p.send(OrchestratorSetupKey{std::move(focused), kWindow, p.form().setup_generation,
                                       p.window().orchestrator_focus_stamp, move});
  };
  runtime::Task first = reply(std::nullopt, orchestrator_setup::SetupFocusMove::Forward);
  const auto* name = toolkit_action<runtime::FocusTextInput>(first);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->widget_id, "manager-setup-name");
  EXPECT_EQ(name->scope_id, "manager-setup-window-1");

  // Going back from the first field wraps to the last target. That is Reload, since an empty form
  // offers no Save.
  runtime::Task back = reply(std::string("manager-setup-name"), orchestrator_setup::SetupFocusMove::Backward);
  // Reload is no text input, so the keyboard goes to the panel's container, and the form marks the
  // target by its highlight.
  EXPECT_NE(toolkit_action<runtime::FocusContainer>(back), nullptr);
  EXPECT_EQ(p.form().highlight, orchestrator_setup::SetupElement(el::Reload{}));

  // A reply read with an older stamp does nothing.
  EXPECT_TRUE(p.send(OrchestratorSetupKey{std::nullopt, kWindow, p.form().setup_generation,
                                          p.window().orchestrator_focus_stamp - 1,
                                          orchestrator_setup::SetupFocusMove::Forward})
                  .empty());
  // Enter in a text field is the field's own.
  EXPECT_TRUE(reply(std::string("manager-setup-name"), orchestrator_setup::SetupFocusMove::Activate).empty());
  // With the focus in no text field, Enter acts on the highlight, still Reload from the step back.
  // That starts one load job.
  runtime::Task reload = reply(std::nullopt, orchestrator_setup::SetupFocusMove::Activate);
  EXPECT_EQ(jobs(reload), 1u);
  EXPECT_EQ(p.form().setup_status, orchestrator_setup::SetupStatus::Loading);
}

runtime::KeyPressed key(runtime::LogicalKey logical, runtime::Modifiers modifiers = 0) {
  return runtime::KeyPressed{
      std::move(logical), runtime::PhysicalKey::Other, runtime::KeyLocation::Standard, modifiers, {}};
}

// The form and the records browser both move their focus with this one reading of the key.
TEST(OrchestratorSetupHandlers, TabMovesAndEnterOrSpaceWithoutModifiersActivate) {
  using Move = orchestrator_setup::SetupFocusMove;
  // A space may come as a named key or as text, and both count, but two spaces don't. Any modifier
  // stops Enter and Space from activating; Tab allows Shift alone, which turns the direction
  // round.
  const std::pair<runtime::KeyPressed, std::optional<Move>> cases[] = {
      {key(runtime::NamedKey::Enter), Move::Activate},
      {key(runtime::NamedKey::Space), Move::Activate},
      {key(std::string(" ")), Move::Activate},
      {key(runtime::NamedKey::Enter, runtime::kShift), std::nullopt},
      {key(runtime::NamedKey::Space, runtime::kCtrl), std::nullopt},
      {key(std::string(" "), runtime::kAlt), std::nullopt},
      {key(runtime::NamedKey::Tab), Move::Forward},
      {key(runtime::NamedKey::Tab, runtime::kShift), Move::Backward},
      {key(runtime::NamedKey::Tab, runtime::kCtrl), std::nullopt},
      {key(runtime::NamedKey::Tab, runtime::kShift | runtime::kAlt), std::nullopt},
      {key(std::string("  ")), std::nullopt},
      {key(std::string("a")), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(panel_focus_move(cases[i].first), cases[i].second) << "case " << i;
}

TEST(OrchestratorSetupHandlers, KeysOfTheOpenFormAskWhereTheFocusIsAndEscapeGoesBack) {
  Panel p;
  p.show();
  // The key handler below is given no window, so the app has to know which one had the focus last.
  p.app.last_focused_window = kWindow;
  p.settle(p.create());
  const std::uint64_t stamp = p.window().orchestrator_focus_stamp;
  std::optional<runtime::Task> tab =
      handle_setup_form_key(p.app, p.app, p.app, key(runtime::NamedKey::Tab, runtime::kShift));
  // The optional tells whether the form took the key, and the task inside what follows from it. A
  // key that is swallowed gives an empty task, a key that is not the form's gives no task at all.
  ASSERT_TRUE(tab);
  ASSERT_EQ(tab->items.size(), 1u);
  const auto& query = std::get<runtime::WindowActionItem>(tab->items.front());
  EXPECT_EQ(query.action.work, runtime::WindowWork(runtime::QueryFocusWithin{"manager-setup-window-1"}));
  // Asking for the focus raises the stamp, which makes replies to earlier questions stale.
  EXPECT_EQ(p.window().orchestrator_focus_stamp, stamp + 1);
  // The key alone moves nothing. The direction travels in the reply, together with the stamp and
  // generation of the moment the key was pressed.
  const runtime::AppMessage answer =
      query.reply(runtime::FocusWithin{std::string("manager-setup-workspace")});
  EXPECT_EQ(answer, runtime::AppMessage(OrchestratorSetupKey{std::string("manager-setup-workspace"), kWindow,
                                                             p.form().setup_generation, stamp + 1,
                                                             orchestrator_setup::SetupFocusMove::Backward}));
  runtime::Task moved = p.send(answer);
  // Backward from the directory field is the name field.
  const auto* name = toolkit_action<runtime::FocusTextInput>(moved);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->widget_id, "manager-setup-name");

  // Ctrl+Tab and letters are swallowed without effect; Space as text activates.
  std::optional<runtime::Task> swallowed =
      handle_setup_form_key(p.app, p.app, p.app, key(runtime::NamedKey::Tab, runtime::kCtrl));
  ASSERT_TRUE(swallowed);
  EXPECT_TRUE(swallowed->empty());
  EXPECT_TRUE(handle_setup_form_key(p.app, p.app, p.app, key(std::string("a")))->empty());
  EXPECT_FALSE(handle_setup_form_key(p.app, p.app, p.app, key(std::string(" ")))->empty());

  handle_setup_form_key(p.app, p.app, p.app, key(runtime::NamedKey::Escape));
  EXPECT_FALSE(p.form().open);
  EXPECT_FALSE(
      handle_setup_form_key(p.app, p.app, p.app, key(runtime::NamedKey::Tab)));  // the panel's own keys again
}

}  // namespace
}  // namespace velbrin::orchestrator
