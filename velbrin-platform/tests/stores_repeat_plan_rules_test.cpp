/*
 * Tests the rules for scheduled inputs on plain records in memory, without any file. A plan is a
 * record with a repeat schedule, a round is a record that names its plan as origin, and a one-off
 * has neither; the rules differ by kind. Advancing or resuming a plan changes it in place and may
 * return a separate record of the round that was sent or skipped. Refused calls must leave the
 * record exactly as it was, which the tests check by comparing whole records. The last test covers
 * the helpers that compare and label project locations.
 */
#include <gtest/gtest.h>

#include <limits>

#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_project.h"

namespace velbrin::stores {
namespace {

using State = ScheduledInputState;
constexpr std::int64_t kHour = 3'600'000;

// The due time is also the schedule's anchor. The deadline and the error "old" are leftovers put
// there on purpose, so a test can see whether a rule clears them.
ScheduledInput plan(std::int64_t due, std::int64_t interval = kHour, State state = State::Scheduled) {
  ScheduledInput r;
  r.id = "p";
  r.session_token = "tok";
  r.tool = "claude";
  r.text = "continue";
  r.due_at_ms = due;
  r.state = state;
  r.ready_deadline_ms = due + 5;
  r.last_error = "old";
  r.repeat = RepeatSchedule{interval, due, 0, 0, 0};
  return r;
}

ScheduledInput one_off(std::string id, State state) {
  ScheduledInput r;
  r.id = std::move(id);
  r.state = state;
  return r;
}

TEST(RepeatPlanRules, NextRoundCountsPassedRounds) {
  struct Case {
    std::int64_t now;
    bool delivered;
    State round_state;
    std::uint64_t skipped_rounds;
    std::int64_t next_due;
  };
  const std::int64_t due = 10 * kHour;
  // Every due time up to and including now counts as passed. At 2.5 hours late the rounds at 0, 1
  // and 2 hours have passed: if one was delivered, 2 are skipped, otherwise 3, and the next is at
  // 3 hours. Exactly 1 hour late and undelivered gives 2 skipped, with the next at 2 hours.
  const Case cases[] = {
      {due, true, State::Sent, 0, due + kHour},
      {due + kHour / 3, true, State::Sent, 0, due + kHour},
      {due + 2 * kHour + kHour / 2, true, State::Sent, 2, due + 3 * kHour},
      {due + 2 * kHour + kHour / 2, false, State::Skipped, 3, due + 3 * kHour},
      {due + kHour, false, State::Skipped, 2, due + 2 * kHour},
  };
  for (const Case& c : cases) {
    ScheduledInput p = plan(due);
    // The call moves p on to its next due time and returns the finished round, so both records are
    // checked.
    auto round = next_repeat_round(p, c.now, c.delivered, std::nullopt);
    ASSERT_TRUE(round) << c.now;
    // The round's id is built from the plan's id and the due time it had before moving on.
    EXPECT_EQ(round->id, "p-round-" + std::to_string(due));
    EXPECT_EQ(round->repeat_origin, "p");
    EXPECT_FALSE(round->repeat);
    EXPECT_EQ(round->state, c.round_state);
    EXPECT_EQ(round->skipped_rounds, c.skipped_rounds);
    EXPECT_EQ(round->due_at_ms, due);
    EXPECT_EQ(round->created_at_ms, c.now);
    EXPECT_FALSE(round->ready_deadline_ms);
    EXPECT_EQ(round->sent_at_ms, c.delivered ? std::optional(c.now) : std::nullopt);
    EXPECT_EQ(p.due_at_ms, c.next_due);
    // The next due time must lie strictly after now, or the same plan would be due again at once.
    EXPECT_GT(p.due_at_ms, c.now);
    EXPECT_EQ(p.state, State::Scheduled);
    EXPECT_FALSE(p.ready_deadline_ms);
    EXPECT_FALSE(p.last_error);
    EXPECT_EQ(p.repeat->sent_count, c.delivered ? 1u : 0u);
    EXPECT_EQ(p.repeat->skipped_count, c.skipped_rounds);
  }
}

TEST(RepeatPlanRules, NextRoundRefusesAndLeavesPlanAlone) {
  struct Case {
    ScheduledInput record;
    std::int64_t now;
    std::string_view message;
  };
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  // A record without a schedule is not a plan, so there is no next round to work out.
  ScheduledInput no_repeat = plan(0);
  no_repeat.repeat.reset();
  // The two intervals are one millisecond outside the limits, 60,000 and 36,288,000,000, and a
  // negative one is refused too. The plan due at 1000 is asked one millisecond early. In the last
  // case the next due time would be the largest 64-bit value plus one.
  const Case cases[] = {
      {no_repeat, 10, kNotARepeatPlan},
      {plan(0, 59'999), 10, kRepeatIntervalOutOfRange},
      {plan(0, 36'288'000'001), 10, kRepeatIntervalOutOfRange},
      {plan(0, -kHour), 10, kRepeatIntervalOutOfRange},
      {plan(1000), 999, kRoundNotDue},
      {plan(max - kHour + 1), max - kHour + 1, kScheduleTimeLimit},
  };
  for (const Case& c : cases) {
    ScheduledInput p = c.record;
    auto round = next_repeat_round(p, c.now, true, std::nullopt);
    ASSERT_FALSE(round);
    EXPECT_EQ(round.error(), c.message);
    // Comparing the whole record shows that no field was changed before the refusal was found.
    EXPECT_EQ(p, c.record);
  }
  // Both limits are themselves allowed.
  EXPECT_TRUE(valid_repeat_interval(60'000));
  EXPECT_TRUE(valid_repeat_interval(36'288'000'000));
}

TEST(RepeatPlanRules, CountersSaturate) {
  ScheduledInput p = plan(0);
  // At three hours the rounds at 0, 1, 2 and 3 hours have passed: one is sent and three are
  // skipped. Adding 1 to the maximum and 3 to the maximum minus one would wrap to small numbers,
  // so both counters must stop at the maximum.
  p.repeat->sent_count = std::numeric_limits<std::uint64_t>::max();
  p.repeat->skipped_count = std::numeric_limits<std::uint64_t>::max() - 1;
  ASSERT_TRUE(next_repeat_round(p, 3 * kHour, true, std::nullopt));
  EXPECT_EQ(p.repeat->sent_count, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(p.repeat->skipped_count, std::numeric_limits<std::uint64_t>::max());
}

TEST(RepeatPlanRules, PauseAppliesOnlyToLivePlans) {
  ScheduledInput round = plan(0);
  round.repeat.reset();
  round.repeat_origin = "p";
  // A one-off, a round, a cancelled plan and an already paused plan all refuse. The last keeps its
  // first error message instead of taking "why".
  const ScheduledInput refused[] = {one_off("o", State::Scheduled), round, plan(0, kHour, State::Cancelled),
                                    plan(0, kHour, State::Paused)};
  for (const ScheduledInput& record : refused) {
    ScheduledInput copy = record;
    EXPECT_FALSE(pause_scheduled_input(copy, "why"));
    EXPECT_EQ(copy, record);
  }
  // A plan waiting for its agent is still live. Pausing ends the wait, so its deadline has to go.
  ScheduledInput live = plan(0, kHour, State::WaitingForAgent);
  EXPECT_TRUE(pause_scheduled_input(live, "why"));
  EXPECT_EQ(live.state, State::Paused);
  EXPECT_FALSE(live.ready_deadline_ms);
  EXPECT_EQ(live.last_error, "why");
}

TEST(RepeatPlanRules, ResumeSkipsMissedRounds) {
  ScheduledInput ahead = plan(5 * kHour, kHour, State::Paused);
  auto kept = resume_repeat_plan(ahead, kHour);
  // The result has two layers: the outer one tells whether resuming was allowed, the inner one
  // holds a skipped round only if any were missed. Here the due time is still ahead, so the inner
  // one is empty.
  ASSERT_TRUE(kept);
  EXPECT_FALSE(*kept);
  EXPECT_EQ(ahead.due_at_ms, 5 * kHour);
  EXPECT_EQ(ahead.state, State::Scheduled);
  EXPECT_FALSE(ahead.last_error);

  ScheduledInput behind = plan(kHour, kHour, State::Paused);
  // Due at 1 hour and resumed just after 4 hours, the plan missed the rounds at 1, 2, 3 and 4
  // hours. They are reported as one record with a count of 4, and the plan continues at 5 hours.
  auto skipped = resume_repeat_plan(behind, 4 * kHour + 5);
  ASSERT_TRUE(skipped && *skipped);
  EXPECT_EQ((*skipped)->state, State::Skipped);
  EXPECT_EQ((*skipped)->skipped_rounds, 4u);
  EXPECT_EQ((*skipped)->last_error, kMissedRoundsSkipped);
  EXPECT_EQ(behind.due_at_ms, 5 * kHour);
  EXPECT_EQ(behind.state, State::Scheduled);

  const ScheduledInput not_paused[] = {plan(0), one_off("o", State::Paused)};
  for (const ScheduledInput& record : not_paused) {
    ScheduledInput copy = record;
    auto refused = resume_repeat_plan(copy, 10);
    ASSERT_FALSE(refused);
    // A record without a schedule is told it is not a plan, even when its state is Paused.
    EXPECT_EQ(refused.error(), record.repeat ? kOnlyPausedPlanResumes : kNotARepeatPlan);
  }
}

TEST(RepeatPlanRules, RestartRulesSettleEveryKind) {
  ScheduledInput sending_plan = plan(0, kHour, State::Sending);
  ScheduledInput sending_round = plan(0, kHour, State::Sending);
  sending_round.id = "p-round-0";
  // Dropping the schedule and naming an origin is what turns this copy of a plan into a round.
  sending_round.repeat.reset();
  sending_round.repeat_origin = "p";
  std::vector<ScheduledInput> records{sending_plan, sending_round, one_off("o", State::Scheduled)};
  // One pass settles each record by its kind: the plan is paused, the round needs attention, and
  // the scheduled one-off can simply wait on. The result is true because something changed.
  EXPECT_TRUE(apply_restart_rules(records));
  EXPECT_EQ(records[0].state, State::Paused);
  EXPECT_EQ(records[0].last_error, kRestartPausedMessage);
  EXPECT_EQ(records[1].state, State::NeedsAttention);
  EXPECT_EQ(records[1].last_error, kDeliveryInterruptedMessage);
  EXPECT_EQ(records[2].state, State::Scheduled);

  std::vector<ScheduledInput> quiet{one_off("a", State::Sent), one_off("b", State::Scheduled)};
  EXPECT_FALSE(apply_restart_rules(quiet));
}

TEST(RepeatPlanRules, RemoveTakesOnlyFinishedRecords) {
  std::vector<ScheduledInput> records{plan(0, kHour, State::Paused), one_off("sent", State::Sent),
                                      plan(0, kHour, State::Cancelled)};
  // Both plans were built with the id "p", so one is renamed to let each removal point at a single
  // record.
  records[2].id = "stopped";
  // A paused plan can still be resumed, so it is not finished and must not be removed.
  EXPECT_FALSE(remove_finished_record(records, "p"));
  EXPECT_TRUE(remove_finished_record(records, "sent"));
  EXPECT_TRUE(remove_finished_record(records, "stopped"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, "p");
  ScheduledInput attention_plan = plan(0, kHour, State::NeedsAttention);
  // For a plan, needing attention is not an end state either.
  EXPECT_FALSE(is_finished(attention_plan));
}

TEST(RepeatPlanRules, PruneDropsOldestFinishedRounds) {
  std::vector<ScheduledInput> records;
  for (int i = 0; i < 257; ++i) {
    ScheduledInput round = one_off("r" + std::to_string(i), State::Sent);
    round.repeat_origin = "p";
    // r0 and r1 are the oldest, both created at 5. Their due times of 9 and 3 break the tie, so r1
    // is the one to go.
    round.created_at_ms = i < 2 ? 5 : 10 + i;
    round.due_at_ms = i == 0 ? 9 : 3;  // equal creation: the smaller due time goes first
    records.push_back(round);
  }
  // This round is not finished. It must be kept and must not use up one of the 256 places.
  ScheduledInput attention = one_off("keep", State::NeedsAttention);
  attention.repeat_origin = "p";
  records.insert(records.begin(), attention);
  prune_round_history(records, 256);
  // Of 258 records one finished round is dropped, and the rest keep their relative order.
  ASSERT_EQ(records.size(), 257u);
  EXPECT_EQ(records[0].id, "keep");
  EXPECT_EQ(records[1].id, "r0");
  EXPECT_EQ(records[2].id, "r2");
}

TEST(ScheduledProjectHelpers, PathKeysAndLabels) {
  using projects::target::Local;
  using projects::target::Ssh;
  using projects::target::Wsl;
  struct Case {
    projects::ProjectTarget target;
    std::string path;
    std::string key;
  };
  // For local targets, drive and double-slash paths are lowered and get forward slashes, while
  // other paths keep their case. A trailing slash goes unless it is the root itself. The WSL path
  // is returned unchanged, backslashes included.
  const Case cases[] = {
      {Local{}, "C:\\Work\\App\\", "c:/work/app"},
      {Local{}, "C:\\", "c:/"},
      {Local{}, "/", "/"},
      {Local{}, "//Server/Share/", "//server/share"},
      {Local{}, "/Home/U/", "/Home/U"},
      {Ssh{"h", "u", {}}, "/home/U/app/", "/home/U/app"},
      {Wsl{"Ubuntu"}, "C:\\X\\", "C:\\X\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(project_path_key(c.target, c.path), c.key) << c.path;

  const auto label = [](projects::ProjectTarget target) {
    return scheduled_project_label(ScheduledProject{std::nullopt, "n", "/p", std::move(target)});
  };
  EXPECT_EQ(label(Local{}), "Local");
  EXPECT_EQ(label(Wsl{"Ubuntu"}), "WSL · Ubuntu");
  // The user and the port appear only when they are set, and a set port is shown even if it is 22.
  EXPECT_EQ(label(Ssh{"h", "u", 2222}), "SSH · u@h:2222");
  EXPECT_EQ(label(Ssh{"h", "", {}}), "SSH · h");
  EXPECT_EQ(label(Ssh{"h", "", 22}), "SSH · h:22");

  const ScheduledProject project{"id1", "App", "C:\\Work\\App", Local{}};
  // The name plays no part: the two spellings give the same path key, and the target is the same.
  EXPECT_TRUE(scheduled_project_matches(project, ProjectLocation{"Other", "c:/work/app/", Local{}}));
  // Name and path agree here, but another target means another project.
  EXPECT_FALSE(scheduled_project_matches(project, ProjectLocation{"App", "C:\\Work\\App", Wsl{"U"}}));
  EXPECT_FALSE(scheduled_project_matches(ScheduledProject{std::nullopt, "a", "/x", Ssh{"h", "u", 22}},
                                         ProjectLocation{"a", "/x", Ssh{"h", "u", {}}}));
  // A location holds no id, so it has to be passed back in for the round trip to give an equal
  // project.
  EXPECT_EQ(scheduled_project_from_location("id1", scheduled_project_location(project)), project);
}

}  // namespace
}  // namespace velbrin::stores
