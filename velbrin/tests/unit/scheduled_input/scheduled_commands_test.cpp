// The scheduled-input editor and panel driven through their messages over real agent panes:
// opening, creating (and the delivery that follows), the dialog keys, and the panel's commands.

#include "scheduled_input/scheduled_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../support/recording_programs.h"
#include "../scheduled_fixture.h"
#include "scheduled_input/scheduled_editor.h"
#include "scheduled_input/scheduled_runtime.h"
#include "scheduled_input/scheduled_task_open.h"
#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_inputs_store.h"

namespace velbrin::scheduled_input {
namespace {

using State = stores::ScheduledInputState;
using testing::AgentWindow;
using testing_support::eventually;

// A bare record due at 1000 ms, with no session token, tool or project, so it belongs to no pane.
// With `plan` set it also repeats every 60,000 ms, anchored at that same due time.
stores::ScheduledInput record_in(State state, std::string id, bool plan) {
  stores::ScheduledInput r;
  r.id = std::move(id);
  r.state = state;
  r.due_at_ms = 1000;
  if (plan) r.repeat = stores::RepeatSchedule{60'000, 1000, 0, 0, 0};
  return r;
}

TEST(ScheduledEditor, OpensOnlyForPanesThatTakeInput) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  const dock::PaneId shell = w.start_recorder("shell", session::AgentKind::Codex);
  // Changing the kind on the live pane is enough to make it one that refuses scheduled input; its
  // child process keeps running.
  w.app.panes.find(shell)->kind = pane_table::SessionKind::Shell;

  // No pane has the id 99, so this takes the "not available" path, which has a different notice
  // from a pane that exists but has the wrong kind.
  w.send(agents::OpenScheduleEditor{w.window, dock::PaneId{99}});
  EXPECT_FALSE(w.app.scheduled_input_editor);
  EXPECT_EQ(w.app.status_notice->text, "session not available");
  w.send(agents::OpenScheduleEditor{w.window, shell});
  EXPECT_FALSE(w.app.scheduled_input_editor);
  EXPECT_EQ(w.app.status_notice->text, "this session cannot receive scheduled input");

  // The panel is marked as shown in the same window first, so the check below proves that opening
  // the editor closes it.
  w.app.scheduled_panel_window = w.window;
  const auto focus = w.send(agents::OpenScheduleEditor{w.window, agent});
  ASSERT_TRUE(w.app.scheduled_input_editor);
  EXPECT_FALSE(w.app.scheduled_panel_window);
  const schedule_state::ScheduledInputEditor& editor = *w.app.scheduled_input_editor;
  EXPECT_EQ(editor.instruction, (runtime::EditorContent{"continue", 8, 0}));
  EXPECT_EQ(editor.session_token, pane_table::session_token(*w.app.panes.find(agent)));
  EXPECT_TRUE(editor.submit);
  EXPECT_TRUE(editor.wait_for_ready);
  // The form keeps its numbers as the typed text, so the defaults are compared as strings and not
  // as minutes.
  EXPECT_EQ(editor.form.delay_text, "30");
  EXPECT_EQ(editor.form.interval_text, "3");
  // The fixture's send() dispatches ready messages itself and returns what is left, here the one
  // request to focus the text field.
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(focus[0]).action,
            runtime::ToolkitAction(runtime::FocusTextInput{std::string(kEditorTextId), ""}));
}

// "Schedule input…" in a session's menu closes the menu: also when the editor cannot open, and
// the menu does not come back once the editor closes.
TEST(ScheduledEditor, OpeningFromTheSessionMenuClosesTheMenu) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  // The missing pane comes first and the real one second: the first round covers a refused open,
  // and the second leaves the editor open for the check after the loop.
  for (const dock::PaneId pane : {dock::PaneId{99}, agent}) {
    w.send(agents::OpenSessionPalette{w.window, agent});
    ASSERT_TRUE(w.app.session_palette);
    w.send(agents::OpenScheduleEditor{w.window, pane});
    EXPECT_FALSE(w.app.session_palette) << pane.value;
  }
  ASSERT_TRUE(w.app.scheduled_input_editor);
  w.send(CloseScheduleEditor{});
  EXPECT_FALSE(w.app.session_palette);
}

TEST(ScheduledEditor, CreatesARecordThatTheTickTypesIntoThePane) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.send(agents::OpenScheduleEditor{w.window, agent});
  // Spaces, tabs and newlines alone count as empty input. The editor stays open with the error, so
  // the steps below go on with the same form.
  w.app.scheduled_input_editor->instruction.text = " \n\t ";
  w.send(SaveScheduledInput{});
  EXPECT_EQ(w.app.scheduled_input_editor->error, "Input cannot be empty");
  // The preset also puts "continue" back in place of the blank text, and that is what gets saved
  // and typed at the end.
  w.send(UseContinuePreset{});
  EXPECT_FALSE(w.app.scheduled_input_editor->error) << "an edit clears the error";
  // Zero lies just below the accepted range, whose upper end, 10080 minutes, is seven days.
  w.send(ScheduleFormEvent{schedule_form_event::SetText{ScheduleField::Delay, "0"}});
  w.send(SaveScheduledInput{});
  EXPECT_EQ(w.app.scheduled_input_editor->error, "Enter a delay between 1 and 10080");
  w.send(ScheduleFormEvent{schedule_form_event::DelayPreset{10}});
  // The editor starts with this switched on, so a false value in the saved record shows that the
  // form's choice was carried over.
  w.send(SetScheduleWaitForReady{false});
  w.send(SaveScheduledInput{});

  EXPECT_FALSE(w.app.scheduled_input_editor);
  EXPECT_EQ(w.app.status_notice->text, "scheduled input created");
  ASSERT_EQ(w.app.scheduled_inputs.size(), 1u);
  const stores::ScheduledInput& made = w.app.scheduled_inputs[0];
  // The id starts with the creation time in milliseconds and ends in "-1" for this first record;
  // the part between them is left unchecked.
  EXPECT_TRUE(made.id.starts_with("scheduled-" + std::to_string(made.created_at_ms) + "-")) << made.id;
  EXPECT_TRUE(made.id.ends_with("-1")) << made.id;
  // The preset is in minutes and the record in milliseconds: 10 * 60,000 = 600,000 ms after
  // creation.
  EXPECT_EQ(made.due_at_ms, made.created_at_ms + 10 * 60'000);
  EXPECT_EQ(made.tool, "claude");
  EXPECT_EQ(made.text, "continue");
  EXPECT_FALSE(made.wait_for_ready);
  EXPECT_FALSE(made.repeat);
  // Reading the store back and comparing whole records shows that the file and the list in memory
  // agree after a save.
  EXPECT_EQ(stores::load_scheduled_inputs(w.app.scheduled_input_store), w.app.scheduled_inputs);

  // The due time is passed as the current time, so delivery happens at once and the test need not
  // wait ten minutes.
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, made.due_at_ms);
  // The trailing "\r" comes from submitting. It reaches the file unchanged because the recorder's
  // terminal is raw; a cooked one would turn it into a newline. The child writes on its own
  // schedule, hence the polling.
  EXPECT_TRUE(eventually([&] { return w.received("out") == "continue\r"; })) << w.received("out");
}

TEST(ScheduledEditor, RefusesAReplacedSessionAFullListAndAFailedSave) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  // Opening again replaces the editor's state, session token included, and then chooses a
  // 60-minute repeat. Each use starts from a valid form.
  const auto open = [&] {
    w.send(agents::OpenScheduleEditor{w.window, agent});
    w.send(ScheduleFormEvent{schedule_form_event::RepeatPreset{60}});
  };
  open();
  // Only the editor's copy of the token changes. The pane still runs, but saving compares the two
  // tokens and treats a mismatch as another session.
  w.app.scheduled_input_editor->session_token = "another session";
  w.send(SaveScheduledInput{});
  EXPECT_EQ(w.app.scheduled_input_editor->error, "This session cannot receive input");

  // Finished records count towards the limit of 128 as well, so a list holding nothing but sent
  // ones is already full.
  for (int i = 0; i < 128; ++i)
    w.app.scheduled_inputs.push_back(record_in(State::Sent, std::to_string(i), false));
  open();
  w.send(SaveScheduledInput{});
  EXPECT_EQ(w.app.scheduled_input_editor->error, "The task list is full. Clear finished records first.");
  // Frees one place, leaving 127 records, so the next refusal can come only from the failed save
  // and not from the limit.
  w.send(RemoveScheduledRecord{"0"});
  // The parent folder does not exist, so writing the store fails.
  w.app.scheduled_input_store = w.folder.path() / "missing" / "scheduled_inputs.json";
  w.send(SaveScheduledInput{});
  EXPECT_EQ(w.app.scheduled_input_editor->error, "Could not save the schedule; nothing was sent.");
  // A failed save adds nothing to the list and keeps the editor open, which is why the next
  // attempt succeeds with the same form once the path is valid.
  EXPECT_EQ(w.app.scheduled_inputs.size(), 127u);
  w.app.scheduled_input_store = w.folder.path() / "scheduled_inputs.json";
  w.send(SaveScheduledInput{});
  ASSERT_EQ(w.app.scheduled_inputs.size(), 128u);
  const stores::ScheduledInput& plan = w.app.scheduled_inputs.back();
  ASSERT_TRUE(plan.repeat);
  // 60 minutes * 60,000 = 3,600,000 ms. The first round falls one whole interval after creation,
  // and that due time becomes the anchor for later rounds.
  EXPECT_EQ(plan.repeat->interval_ms, 3'600'000);
  EXPECT_EQ(plan.due_at_ms, plan.created_at_ms + 3'600'000);
  EXPECT_EQ(plan.repeat->anchor_at_ms, plan.due_at_ms);
  EXPECT_EQ(plan.repeat->bound_at_ms, plan.created_at_ms);
}

TEST(ScheduledKeys, EditorAndPanelWindows) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  w.send(agents::OpenScheduleEditor{w.window, agent});
  const runtime::WindowId other{2};
  w.app.scheduled_panel_window = other;  // the panel shown elsewhere
  struct Case {
    runtime::WindowId window;
    runtime::LogicalKey key;
    runtime::Modifiers modifiers;
    std::optional<runtime::AppMessage> expected;
  };
  // Ctrl+Enter saves, with or without Shift, while Alt or a missing Ctrl rules it out. Escape
  // closes whichever dialog the given window shows, and window 3 shows neither. The editor's
  // window and the panel's window differ so that each key must be matched to its own dialog.
  const Case cases[] = {
      {w.window, runtime::NamedKey::Enter, runtime::kCtrl, SaveScheduledInput{}},
      {w.window, runtime::NamedKey::Enter, runtime::kCtrl | runtime::kShift, SaveScheduledInput{}},
      {w.window, runtime::NamedKey::Enter, 0, std::nullopt},
      {w.window, runtime::NamedKey::Enter, runtime::kCtrl | runtime::kAlt, std::nullopt},
      {w.window, runtime::NamedKey::Enter, runtime::kLogo, std::nullopt},
      {w.window, runtime::NamedKey::Escape, runtime::kShift, CloseScheduleEditor{}},
      {other, runtime::NamedKey::Escape, 0, CloseSchedulePanel{}},
      {other, runtime::NamedKey::Enter, runtime::kCtrl, std::nullopt},
      {runtime::WindowId{3}, runtime::NamedKey::Escape, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dialog_key_message(w.app, c.window, c.key, c.modifiers), c.expected);

  // A key nobody handled in the editor's window is kept from the pane behind it.
  EXPECT_TRUE(
      w.send(workspace::WindowEvent{runtime::KeyPressed{.key = std::string("x"), .text = "x"}}).empty());
  EXPECT_TRUE(w.app.scheduled_input_editor);
  // Nothing signals that a key was not delivered, so the test gives a stray byte time to reach the
  // file before checking that it is empty.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(w.received("out"), "");
  // The table above only checks which message a key maps to; this sends the key through the update
  // and sees the editor close.
  w.send(ScheduleWindowKey{runtime::NamedKey::Escape, w.window, 0});
  EXPECT_FALSE(w.app.scheduled_input_editor);
}

TEST(ScheduledPanelCommands, CancelPauseRemoveRetryAndClear) {
  AgentWindow w;
  // The checks below use positions: 0 is the paused plan, 1 the sending record, 2 the live plan
  // and 3 the stuck one-off. They hold until the first successful removal.
  w.app.scheduled_inputs = {
      record_in(State::Paused, "paused-plan", true), record_in(State::Sending, "sending", false),
      record_in(State::Scheduled, "plan", true), record_in(State::NeedsAttention, "stuck", false)};
  // Leftovers of a failed attempt, set so that the retry can be seen to clear both the error and
  // the deadline.
  w.app.scheduled_inputs[3].last_error = "Session is no longer available";
  w.app.scheduled_inputs[3].ready_deadline_ms = 5;

  // Removal is ignored for a paused plan; the same command works further down, after the plan has
  // been cancelled.
  w.send(RemoveScheduledRecord{"paused-plan"});
  EXPECT_EQ(w.app.scheduled_inputs.size(), 4u) << "a paused plan is cancelled before it can go";
  // Taken before the commands as a lower bound: cancelling and retrying both move due_at_ms from
  // 1000 up to the current time.
  const std::int64_t before = unix_now_ms();
  w.send(CancelScheduledInput{"paused-plan"});
  EXPECT_EQ(w.app.scheduled_inputs[0].state, State::Cancelled);
  EXPECT_GE(w.app.scheduled_inputs[0].due_at_ms, before);
  EXPECT_EQ(w.app.status_notice->text, "scheduled input cancelled");
  // A record in the middle of sending cannot be cancelled, so its state stays as it was.
  w.send(CancelScheduledInput{"sending"});
  EXPECT_EQ(w.app.scheduled_inputs[1].state, State::Sending);
  w.send(PauseSchedulePlan{"plan"});
  EXPECT_EQ(w.app.scheduled_inputs[2].state, State::Paused);
  EXPECT_FALSE(w.app.scheduled_inputs[2].last_error);

  w.send(RetryScheduledInput{"plan"});
  EXPECT_EQ(w.app.scheduled_inputs[2].state, State::Paused)
      << "only a one-off that needs attention is retried";
  w.send(RetryScheduledInput{"stuck"});
  // This refers to an element of the vector, so it must not be used after the removal below shifts
  // the records.
  const stores::ScheduledInput& retried = w.app.scheduled_inputs[3];
  EXPECT_EQ(retried.state, State::Scheduled);
  EXPECT_GE(retried.due_at_ms, before);
  EXPECT_FALSE(retried.ready_deadline_ms);
  EXPECT_FALSE(retried.last_error);
  EXPECT_EQ(w.app.status_notice->text, "scheduled input queued for retry");

  w.send(RemoveScheduledRecord{"paused-plan"});
  // With the first record gone the others move down one place, so "stuck" is now at position 2.
  EXPECT_EQ(w.app.scheduled_inputs.size(), 3u);
  EXPECT_EQ(w.app.status_notice->text, "scheduled input record removed");
  EXPECT_EQ(stores::load_scheduled_inputs(w.app.scheduled_input_store).size(), 3u);

  w.app.scheduled_input_store = w.folder.path() / "missing" / "scheduled_inputs.json";
  w.send(CancelScheduledInput{"stuck"});
  // Cancelling keeps its change in memory when the save fails, unlike creating or resuming, which
  // leave the list as it was.
  EXPECT_EQ(w.app.schedule_error, "Could not save scheduled tasks");
  EXPECT_EQ(w.app.scheduled_inputs[2].state, State::Cancelled) << "the change stays in memory";
}

TEST(ScheduledPanelCommands, EveryCommandWhoseSaveFailsSaysSoAndKeepsTheChange) {
  struct Case {
    const char* name;
    runtime::AppMessage message;
    std::size_t records_left;
  };
  // Each command gets a record it can act on. Removing takes away "stuck", and clearing does too,
  // since a one-off that needs attention counts as finished; both leave 2 of the 3 records.
  const std::vector<Case> cases = {
      {"cancel", CancelScheduledInput{"live"}, 3},  {"pause", PauseSchedulePlan{"plan"}, 3},
      {"retry", RetryScheduledInput{"stuck"}, 3},   {"remove", RemoveScheduledRecord{"stuck"}, 2},
      {"clear", ClearFinishedScheduledInputs{}, 2},
  };
  for (const Case& c : cases) {
    // A new window for each case, because every command changes the list even though its save
    // fails. No pane is started: these commands work on the records alone.
    AgentWindow w;
    w.app.scheduled_input_store = w.folder.path() / "missing" / "scheduled_inputs.json";
    w.app.scheduled_inputs = {record_in(State::Scheduled, "live", false),
                              record_in(State::Scheduled, "plan", true),
                              record_in(State::NeedsAttention, "stuck", false)};
    // An older error is put in place first, so the check proves that the command writes its own
    // message over it.
    w.app.schedule_error = "old";
    w.send(c.message);
    EXPECT_EQ(w.app.schedule_error, kTasksNotSaved) << c.name;
    EXPECT_EQ(w.app.scheduled_inputs.size(), c.records_left) << c.name << ": the change stays in memory";
  }
}

TEST(ScheduledPanelCommands, ClearKeepsLivePlansAndPausedOnes) {
  AgentWindow w;
  // The state alone does not decide: a sent one-off is cleared, while a sent plan stays. A
  // cancelled plan goes, and a paused one stays because it can still be resumed.
  w.app.scheduled_inputs = {
      record_in(State::Sent, "sent-once", false), record_in(State::Sent, "sent-plan", true),
      record_in(State::Cancelled, "stopped-plan", true), record_in(State::Paused, "paused", true),
      record_in(State::NeedsAttention, "stuck-once", false)};
  w.app.schedule_error = "old";
  w.send(ClearFinishedScheduledInputs{});
  ASSERT_EQ(w.app.scheduled_inputs.size(), 2u);
  EXPECT_EQ(w.app.scheduled_inputs[0].id, "sent-plan");
  EXPECT_EQ(w.app.scheduled_inputs[1].id, "paused");
  // Clearing with a working store also removes the error left from before.
  EXPECT_FALSE(w.app.schedule_error);
  EXPECT_EQ(w.app.status_notice->text, "finished scheduled inputs cleared");
  // Dropping the first notice matters, since otherwise it would still be there and hide whether
  // the second clear posted one.
  w.app.status_notice.reset();
  w.send(ClearFinishedScheduledInputs{});
  EXPECT_FALSE(w.app.status_notice) << "nothing finished: no notice";
}

TEST(ScheduledPanelCommands, ResumeBindsAPausedPlanToTheChosenSession) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  stores::ScheduledInput plan = record_in(State::Paused, "plan", true);
  // Three intervals and one millisecond overdue. The extra millisecond puts the fourth missed
  // round just before `now` instead of exactly on it.
  plan.due_at_ms = now - 3 * 60'000 - 1;
  // Both the token and the tool differ from the running pane, so resuming has to rewrite them for
  // the plan to find its target.
  plan.session_token = "an earlier run";
  plan.tool = "codex";
  w.app.scheduled_inputs = {plan};
  const std::vector<SessionChoice> choices = scheduled_session_choices(w.app, w.app);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].pane, agent);
  EXPECT_TRUE(choices[0].label.starts_with("Claude Code · ")) << choices[0].label;

  // The pane id is still right and only the token is wrong, so a choice made before a session was
  // replaced is refused by its token.
  SessionChoice stale = choices[0];
  stale.session_token = "gone";
  w.send(ResumePlanOnSession{"plan", stale});
  EXPECT_EQ(w.app.schedule_error, "That session is no longer available. Choose another session.");

  w.app.scheduled_input_store = w.folder.path() / "missing" / "scheduled_inputs.json";
  w.send(ResumePlanOnSession{"plan", choices[0]});
  EXPECT_EQ(w.app.schedule_error, "Could not save scheduled tasks");
  // The whole record is compared: after a failed save the plan is still paused with its old
  // binding, and no record of skipped rounds was added.
  EXPECT_EQ(w.app.scheduled_inputs, std::vector{plan}) << "nothing changed";

  w.app.scheduled_input_store = w.folder.path() / "scheduled_inputs.json";
  w.send(ResumePlanOnSession{"plan", choices[0]});
  EXPECT_FALSE(w.app.schedule_error);
  // Resuming leaves the plan in first place and adds a second record that accounts for the rounds
  // missed while it was paused.
  ASSERT_EQ(w.app.scheduled_inputs.size(), 2u);
  const stores::ScheduledInput& resumed = w.app.scheduled_inputs[0];
  EXPECT_EQ(resumed.state, State::Scheduled);
  // The missed rounds are not made up; the plan moves on to a round still ahead.
  EXPECT_GT(resumed.due_at_ms, now);
  EXPECT_EQ(resumed.tool, "claude");
  EXPECT_EQ(resumed.session_token, choices[0].session_token);
  EXPECT_GE(resumed.repeat->bound_at_ms, now);
  EXPECT_EQ(w.app.scheduled_inputs[1].state, State::Skipped);
  // With a 60,000 ms interval the missed rounds lie 180,001, 120,001, 60,001 and 1 ms before
  // `now`, which makes four. The next one is 59,999 ms ahead, so the count holds as long as the
  // test takes less than that to get here.
  EXPECT_EQ(w.app.scheduled_inputs[1].skipped_rounds, 4u);
  EXPECT_EQ(w.app.scheduled_inputs[1].last_error, stores::kMissedRoundsSkipped);
  // Looks the target up the way delivery depends on it, showing that the new binding leads to the
  // live pane.
  EXPECT_TRUE(agents::scheduled_target_ready(w.app, w.app, resumed).found);
}

TEST(ScheduledPanelCommands, OpeningTheTaskRevealsItsLivePane) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  // Bound through the fixture, so the record carries the pane's real session token and can be
  // traced back to it.
  w.app.scheduled_inputs = {w.bound(agent, "one", "x", 0)};
  w.send(agents::OpenSchedulePanel{w.window});
  EXPECT_EQ(w.app.scheduled_panel_window, w.window);
  ASSERT_TRUE(w.app.scheduled_inputs[0].project) << "opening the panel records the project context";
  EXPECT_EQ(resolve_task_session(w.app, w.app, w.app, w.app,
                                 agents::TargetIndex(w.app, w.app, w.app.scheduled_inputs),
                                 w.app.scheduled_inputs[0]),
            TaskSession(task_session::LivePane{agent}));
  // The session is still running, so its pane is revealed instead of a new one being started, and
  // the panel closes.
  w.send(ResumeTaskSession{"one"});
  EXPECT_FALSE(w.app.scheduled_panel_window);

  // This record has neither a session nor a project, so opening the panel has nothing to fill in
  // and both commands below end in the same error.
  stores::ScheduledInput orphan = record_in(State::NeedsAttention, "orphan", false);
  w.app.scheduled_inputs.push_back(orphan);
  w.send(agents::OpenSchedulePanel{w.window});
  w.send(ResumeTaskSession{"orphan"});
  EXPECT_EQ(w.app.schedule_error, kNoTaskContext);
  w.send(OpenTaskInProject{"orphan", session::AgentKind::Codex});
  EXPECT_EQ(w.app.schedule_error, kNoTaskContext);
}

// A task whose session no longer runs resumes that session in the panel's window, in its
// project's folder; opening it in its project with another agent starts that agent there.
TEST(ScheduledPanelCommands, ATaskWithoutALivePaneStartsItsSessionOrAgentInItsProject) {
  // Programs under these two names print their working folder and then each argument on its own
  // line, so a launch can be checked from that text. Being declared before the window, they are
  // destroyed after it.
  const testing_support::RecordingPrograms programs{
      {"claude", "codex"},
      "printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done"};
  AgentWindow w;
  // Gives the window a docked pane before any launch, so there is already a focused tab group for
  // new panes to join.
  w.start_recorder("out");
  const std::filesystem::path folder = w.folder.path() / "shop";
  std::filesystem::create_directories(folder);
  stores::ScheduledInput record = record_in(State::NeedsAttention, "gone", false);
  record.tool = "claude";
  // The session id is what the resume passes on to the tool, and the project's folder becomes the
  // working folder of the launch.
  record.session_id = "s-7";
  record.project = stores::ScheduledProject{"p-1", "shop", folder.string(), projects::target::Local{}};
  w.app.scheduled_inputs = {record};
  // Finds the pane just started as the last one in the focused tab group, so it has to be called
  // after each launch and before anything else is docked.
  const auto new_pane = [&] {
    const dock::DockTree& dock = w.app.window_states.at(w.window).dock;
    return dock.tabs_of(*dock.focused)->panes.back();
  };

  w.send(agents::OpenSchedulePanel{w.window});
  w.send(ResumeTaskSession{"gone"});
  EXPECT_FALSE(w.app.schedule_error);
  EXPECT_FALSE(w.app.scheduled_panel_window) << "the panel closes on the new pane";
  // Compared in full: the working folder and exactly two arguments, the resume flag and the
  // session id.
  EXPECT_EQ(programs.record("claude"), "cwd=" + folder.string() + "\narg=--resume\narg=s-7\n");
  const pane_table::PaneSession* resumed = w.app.panes.find(new_pane());
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->kind, pane_table::SessionKind::ClaudeCode);
  EXPECT_EQ(resumed->launch_session_id, "s-7");

  // The first launch closed the panel, so it is opened again to give the second one a window to
  // start in.
  w.send(agents::OpenSchedulePanel{w.window});
  w.send(OpenTaskInProject{"gone", session::AgentKind::Codex});
  EXPECT_FALSE(w.app.schedule_error);
  EXPECT_FALSE(w.app.scheduled_panel_window);
  // rfind with position 0 tests for a prefix: the folder must match, while any arguments after it
  // are left open.
  EXPECT_EQ(programs.record("codex").rfind("cwd=" + folder.string() + "\n", 0), 0u)
      << programs.record("codex");
  const dock::PaneId started = new_pane();
  ASSERT_TRUE(w.app.panes.find(started));
  EXPECT_EQ(w.app.panes.find(started)->kind, pane_table::SessionKind::Codex);
  // The launch is stored under the new pane with the project's name, id and agent, whereas the
  // last agent used is kept under the project id alone.
  EXPECT_EQ(w.app.project_launches.at(started),
            (agent_state::ProjectLaunch{"shop", "p-1", session::AgentKind::Codex}));
  EXPECT_EQ(w.app.last_agent_by_project.at("p-1"), session::AgentKind::Codex);
}

}  // namespace
}  // namespace velbrin::scheduled_input
