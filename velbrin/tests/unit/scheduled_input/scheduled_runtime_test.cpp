// Scheduled deliveries into real pty children: the text arrives once with its Enter, nothing is
// typed again after a restart, and deliveries that cannot happen stop with their reason.

#include "scheduled_input/scheduled_runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../scheduled_fixture.h"
#include "agent_state/attention_detection.h"
#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_inputs_store.h"

namespace velbrin::scheduled_input {
namespace {

using State = stores::ScheduledInputState;
using testing::AgentWindow;
using testing_support::eventually;

// Long enough for a byte written to a pty to have reached the child's output file.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// The whole life of a one-off: due, typed, saved as sent, read back as after a restart, and then
// left alone by further ticks.
TEST(ScheduledRuntime, DeliversTextAndEnterOnceAndNeverAgainAfterARestart) {
  AgentWindow w;
  const dock::PaneId pane = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  // Due 5 ms before the tick, so it is already deliverable. The text holds a CRLF and a tab to
  // show what is changed on the way to the pty.
  w.app.scheduled_inputs = {w.bound(pane, "one", "first\r\nsecond\tend", now - 5)};
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);

  // The CRLF becomes one line feed and the tab becomes four spaces. The only carriage return is
  // the Enter at the end, so a line break inside the text cannot submit it early.
  const std::string expected = "first\nsecond    end\r";
  ASSERT_TRUE(eventually([&] { return w.received("out") == expected; })) << w.received("out");
  EXPECT_EQ(w.app.scheduled_inputs[0].state, State::Sent);
  EXPECT_EQ(w.app.scheduled_inputs[0].sent_at_ms, now);
  ASSERT_TRUE(w.app.status_notice);
  EXPECT_EQ(w.app.status_notice->text, "scheduled input sent");

  // The file holds the outcome; a restart reads it and delivers nothing more.
  std::vector<stores::ScheduledInput> stored = stores::load_scheduled_inputs(w.app.scheduled_input_store);
  // The rules return whether they changed a record. A sent one needs no change, so the list read
  // from disk still equals the one in memory.
  EXPECT_FALSE(stores::apply_restart_rules(stored));
  EXPECT_EQ(stored, w.app.scheduled_inputs);
  w.app.scheduled_inputs = stored;
  for (int tick = 0; tick < 3; ++tick)
    run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now + 1000 * tick);
  // Output that must not appear cannot be polled for, so the test waits a fixed time and then
  // compares the whole file.
  settle();
  EXPECT_EQ(w.received("out"), expected);
}

TEST(ScheduledRuntime, InsertOnlyLeavesOutTheEnterAndBracketsThePasteWhenAsked) {
  AgentWindow w;
  // The extra shell command makes the child switch on bracketed paste mode, which is what asks for
  // the markers around the text.
  const dock::PaneId pane = w.start_recorder("out", session::AgentKind::Codex, "printf '\\033[?2004h'; ");
  const std::int64_t now = unix_now_ms();
  stores::ScheduledInput record = w.bound(pane, "one", "look", now);
  record.submit = false;
  w.app.scheduled_inputs = {record};
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);
  // ESC[200~ and ESC[201~ enclose the pasted text. No carriage return follows because submit is
  // off.
  EXPECT_TRUE(eventually([&] { return w.received("out") == "\x1b[200~look\x1b[201~"; })) << w.received("out");
}

// A record saved as Sending may or may not have reached the agent, and the file cannot tell which.
// It is therefore handed to the user instead of being typed a second time.
TEST(ScheduledRuntime, ADeliveryCaughtMidSendIsNotRepeatedAfterARestart) {
  AgentWindow w;
  const dock::PaneId pane = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  stores::ScheduledInput one_off = w.bound(pane, "one", "hello", now - 10);
  one_off.state = State::Sending;
  stores::ScheduledInput plan = w.bound_plan(pane, "plan", "tick", now - 10, 60'000);
  plan.state = State::Sending;
  // Builds the pair that a plan in mid-send leaves in the file: the plan itself and a one-off
  // record for the round, named after the plan's id and due time and pointing back through
  // repeat_origin.
  stores::ScheduledInput round = plan;
  round.id = "plan-round-" + std::to_string(plan.due_at_ms);
  round.repeat.reset();
  round.repeat_origin = "plan";
  ASSERT_TRUE(stores::write_scheduled_inputs_json(w.app.scheduled_input_store, {one_off, plan, round}));

  std::vector<stores::ScheduledInput> loaded = stores::load_scheduled_inputs(w.app.scheduled_input_store);
  // True here because the interrupted records have to change state; the tick that follows must
  // then find nothing it may send, although every due time has passed.
  ASSERT_TRUE(stores::apply_restart_rules(loaded));
  w.app.scheduled_inputs = loaded;
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);
  settle();
  EXPECT_EQ(w.received("out"), "");
  const auto state_of = [&](std::string_view id) {
    // The result of the search is dereferenced directly, so the id must be in the list.
    return std::ranges::find(w.app.scheduled_inputs, id, &stores::ScheduledInput::id)->state;
  };
  EXPECT_EQ(state_of("one"), State::NeedsAttention);
  EXPECT_EQ(state_of("plan"), State::Paused);
  EXPECT_EQ(state_of(round.id), State::NeedsAttention);
}

// The save comes before the typing. If the Sending state cannot be stored, a restart could not
// know about the attempt, so nothing is written to the pty.
TEST(ScheduledRuntime, NothingIsTypedWhenThePreSendSaveFails) {
  AgentWindow w;
  const dock::PaneId pane = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  // The folder "missing" is never created, so the store cannot be written there.
  w.app.scheduled_input_store = w.folder.path() / "missing" / "scheduled_inputs.json";
  w.app.scheduled_inputs = {w.bound(pane, "one", "hello", now),
                            w.bound_plan(pane, "plan", "again", now, 60'000)};
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);
  settle();
  EXPECT_EQ(w.received("out"), "");
  const auto& list = w.app.scheduled_inputs;
  // Two records went in. The third is the plan's round, appended to keep the failure visible while
  // the plan itself is paused.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].state, State::NeedsAttention);
  EXPECT_EQ(list[0].last_error, kNothingSent);
  EXPECT_EQ(list[1].state, State::Paused);
  EXPECT_EQ(list[2].repeat_origin, "plan");
  EXPECT_EQ(list[2].state, State::NeedsAttention);
  EXPECT_EQ(w.app.schedule_error, kTasksNotSaved);
}

TEST(ScheduledRuntime, ATickSavesOnlyWhatChangedAndABindingAloneNeverPausesAPlan) {
  AgentWindow w;
  const dock::PaneId pane = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  w.app.scheduled_inputs = {w.bound_plan(pane, "plan", "later", now + 60'000, 60'000)};
  // Precondition of the test: the record starts without a project, so the first tick has something
  // to fill in and save.
  ASSERT_FALSE(w.app.scheduled_inputs[0].project);

  // Nothing is due; the record only learns its project from the live pane, and that is saved.
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);
  ASSERT_TRUE(w.app.scheduled_inputs[0].project);
  EXPECT_EQ(stores::load_scheduled_inputs(w.app.scheduled_input_store), w.app.scheduled_inputs);

  // A tick with nothing new writes nothing.
  std::filesystem::remove(*w.app.scheduled_input_store);
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now + 1000);
  EXPECT_FALSE(std::filesystem::exists(*w.app.scheduled_input_store));

  // A binding refreshed alone whose save fails waits for the next save; the plan runs on.
  w.app.scheduled_input_store = w.folder.path() / "missing" / "scheduled_inputs.json";
  // Clearing the project makes the tick refresh it once more, this time with a store that cannot
  // be written.
  w.app.scheduled_inputs[0].project.reset();
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now + 2000);
  EXPECT_TRUE(w.app.scheduled_inputs[0].project);
  // Contrast with a failed save before a send, which pauses the plan. Nothing was about to be
  // typed here, so the plan stays scheduled and no error is shown.
  EXPECT_EQ(w.app.scheduled_inputs[0].state, State::Scheduled);
  EXPECT_FALSE(w.app.schedule_error);
}

// Both plans run every 60 s. One is 30 s late and still inside its round, the other is 150 s late
// and has missed its round.
TEST(ScheduledRuntime, APlanDeliversItsRoundOrSkipsOneThatExpired) {
  AgentWindow w;
  const dock::PaneId pane = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  const std::int64_t due = now - 30'000;
  const std::int64_t late = now - 2 * 60'000 - 30'000;  // its round window closed two rounds ago
  w.app.scheduled_inputs = {w.bound_plan(pane, "plan", "go", due, 60'000),
                            w.bound_plan(pane, "late", "never", late, 60'000)};
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);
  ASSERT_TRUE(eventually([&] { return w.received("out") == "go\r"; })) << w.received("out");
  const auto& list = w.app.scheduled_inputs;
  // The plans keep their places at the front, and each adds one record for its round behind them,
  // in plan order.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].state, State::Scheduled);
  // The next due time is counted from the planned time, not from the time of sending, so a late
  // tick does not shift the rhythm: due 30 s ago plus 60 s is 30 s from now.
  EXPECT_EQ(list[0].due_at_ms, due + 60'000);
  EXPECT_EQ(list[0].repeat->sent_count, 1u);
  EXPECT_EQ(list[0].sent_at_ms, now);
  EXPECT_EQ(list[1].state, State::Scheduled);
  // Rounds fell 150, 90 and 30 s ago. Skipping moves to the first one still ahead, three intervals
  // on, 30 s from now.
  EXPECT_EQ(list[1].due_at_ms, late + 3 * 60'000);
  // All three passed rounds are counted, including the one 30 s ago, so an overdue plan does not
  // send to catch up.
  EXPECT_EQ(list[1].repeat->skipped_count, 3u);
  EXPECT_EQ(list[2].id, "plan-round-" + std::to_string(due));
  EXPECT_EQ(list[2].state, State::Sent);
  EXPECT_EQ(list[2].skipped_rounds, 0u);
  EXPECT_EQ(list[3].id, "late-round-" + std::to_string(late));
  EXPECT_EQ(list[3].state, State::Skipped);
  // One history record stands for the whole run of three skipped rounds and carries the id of the
  // first.
  EXPECT_EQ(list[3].skipped_rounds, 3u);
  EXPECT_EQ(list[3].last_error, kRoundExpired);
  EXPECT_EQ(stores::load_scheduled_inputs(w.app.scheduled_input_store).size(), 4u);
  settle();
  EXPECT_EQ(w.received("out"), "go\r");
}

TEST(ScheduledRuntime, ABusyAgentIsWaitedForUntilTheDeadline) {
  AgentWindow w;
  // A spinner glyph in Codex's title: the agent is working.
  const dock::PaneId pane =
      w.start_recorder("out", session::AgentKind::Codex, "printf '\\033]0;⠋ busy\\007'; ");
  // Attention is worked out again on each try, because the title arrives from the child at some
  // later moment. Without the working state the first tick would have no reason to wait.
  ASSERT_TRUE(eventually([&] {
    agent_state::detect_agent_attention(w.app, w.app);
    return w.app.attention_states[pane].code == agent_state::attention_code::kWorking;
  }));
  const std::int64_t due = unix_now_ms();
  stores::ScheduledInput one_off = w.bound(pane, "one", "hi", due);
  one_off.wait_for_ready = true;
  stores::ScheduledInput plan = w.bound_plan(pane, "plan", "hi", due, 600'000);
  plan.wait_for_ready = true;
  w.app.scheduled_inputs = {one_off, plan};

  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, due);
  EXPECT_EQ(w.app.scheduled_inputs[0].state, State::WaitingForAgent);
  // A one-off may wait for the full limit, counted from its due time.
  EXPECT_EQ(w.app.scheduled_inputs[0].ready_deadline_ms, due + kReadyWaitMs);
  EXPECT_EQ(w.app.scheduled_inputs[1].state, State::WaitingForAgent);
  // A plan waits no longer than its own interval, here 600,000 ms, so that one round's wait cannot
  // run into the next.
  EXPECT_EQ(w.app.scheduled_inputs[1].ready_deadline_ms, due + 600'000);
  // Two records wait on the same pane, yet it is listed once.
  EXPECT_EQ(agents::readiness_watch_sessions(w.app, w.app, w.app), std::vector{pane});

  // Exactly at the plan's deadline, which already counts as expired.
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, due + 600'000);
  ASSERT_EQ(w.app.scheduled_inputs.size(), 3u);
  EXPECT_EQ(w.app.scheduled_inputs[1].state, State::Scheduled);
  EXPECT_EQ(w.app.scheduled_inputs[1].due_at_ms, due + 1'200'000);
  EXPECT_EQ(w.app.scheduled_inputs[2].state, State::Skipped);
  // The round due at the start and the one due 600,000 ms later have both passed, so two are
  // skipped and the plan moves on to 1,200,000 ms.
  EXPECT_EQ(w.app.scheduled_inputs[2].skipped_rounds, 2u);
  EXPECT_EQ(w.app.scheduled_inputs[2].last_error, kRoundExpired);

  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, due + kReadyWaitMs);
  // A one-off has no later round to fall back on, so running out of time needs the user.
  EXPECT_EQ(w.app.scheduled_inputs[0].state, State::NeedsAttention);
  EXPECT_EQ(w.app.scheduled_inputs[0].last_error, kAgentNotReady);
  settle();
  EXPECT_EQ(w.received("out"), "");
}

TEST(ScheduledRuntime, AClosedTargetPausesAPlanAtOnceAndFailsAOneOffWhenDue) {
  AgentWindow w;
  const dock::PaneId pane = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  // Three records for one pane, of which only "due" has reached its time, to show which kinds
  // react to the closed pane before they are due.
  w.app.scheduled_inputs = {w.bound(pane, "later", "x", now + 60'000), w.bound(pane, "due", "x", now),
                            w.bound_plan(pane, "plan", "x", now + 60'000, 60'000)};
  // Taken out of every tab group: no longer deliverable.
  ASSERT_TRUE(runtime::close_focused_pane(w.app));
  run_scheduled_inputs_tick(w.app, w.app, w.app, w.app, w.app, w.app, now);
  const auto& list = w.app.scheduled_inputs;
  // A one-off's target is judged only when it is due, so this record is left as it was.
  EXPECT_EQ(list[0].state, State::Scheduled);
  EXPECT_EQ(list[1].state, State::NeedsAttention);
  EXPECT_EQ(list[1].last_error, kSessionUnavailable);
  // The plan is stopped a minute before its next round, so it does not go on collecting failures
  // for a pane that is gone.
  EXPECT_EQ(list[2].state, State::Paused);
  EXPECT_EQ(list[2].last_error, kTargetClosed);
  settle();
  EXPECT_EQ(w.received("out"), "");
}

// Each record below differs from a deliverable one in a single field, and that alone must be
// enough to refuse the pane.
TEST(ScheduledRuntime, RecordsNeverBindToALaterSessionOrAShellOrAnotherRun) {
  AgentWindow w;
  const dock::PaneId agent = w.start_recorder("out");
  const std::int64_t now = unix_now_ms();
  stores::ScheduledInput other_run = w.bound(agent, "other-run", "x", now);
  // Replaces only the part of the token before the first colon and keeps the rest, so the record
  // names the same session in another run.
  other_run.session_token = "1:" + other_run.session_token.substr(other_run.session_token.find(':') + 1);
  stores::ScheduledInput older = w.bound(agent, "made-before-the-session", "x", now);
  // A creation time of 0 lies before the session's start, so the record cannot have been meant for
  // it.
  older.created_at_ms = 0;
  stores::ScheduledInput other_tool = w.bound(agent, "other-tool", "x", now);
  other_tool.tool = "codex";
  for (const auto& record : {other_run, older, other_tool}) {
    EXPECT_FALSE(agents::scheduled_target_session(w.app, w.app, record).found) << record.id;
  }
  // The unchanged record is the control: it shows that the refusals above come from the altered
  // fields and not from the window's setup.
  EXPECT_TRUE(agents::scheduled_target_ready(w.app, w.app, w.bound(agent, "same", "x", now)).found);
  const dock::PaneId shell = w.start_recorder("shell-out", session::AgentKind::ClaudeCode);
  w.app.panes.find(shell)->kind = pane_table::SessionKind::Shell;
  EXPECT_FALSE(agents::pane_can_receive_input(w.app, shell));
}

}  // namespace
}  // namespace velbrin::scheduled_input
