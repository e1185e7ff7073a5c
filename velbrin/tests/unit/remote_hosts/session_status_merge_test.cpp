/*
 * Checks how a new batch of remote statuses is joined with the one posted before it, so that a
 * poll that learned little does not wipe what was known. Statuses are matched by key, and which
 * old values survive depends on the session id and the last action in the new poll. Helper entries
 * follow a different rule: they build up field by field and outlive batches that do not mention
 * them.
 */
#include "remote_hosts/session_status_merge.h"

#include <gtest/gtest.h>

namespace velbrin::remote_hosts {
namespace {

using remote::AgentActivity;
using remote::RemoteLiveStatus;
using remote::RemoteSessionStatus;

// Fills the values a silent poll carries over as well as the activity and turn state, which it
// must not carry, so the tests can tell both groups apart.
RemoteSessionStatus good_poll() {
  RemoteSessionStatus status{.key = 1};
  status.session_id = "s1";
  status.tokens = std::pair<std::uint64_t, std::uint64_t>{10, 100};
  status.model = "m";
  status.last_action = "Edit";
  status.task = project_view::ClaudeTaskBatch{{"Explore"}, "look"};
  status.subagents = std::vector<project_view::AgentThreadStatus>{{.id = "c"}};
  status.activity = AgentActivity::Busy;
  status.turn_state = project_view::AgentFailureClass::Network;
  return status;
}

TEST(RemoteStatusMerge, SilentHostKeepsCarriedValuesButNotActivity) {
  RemoteStatusBatch previous{.statuses = {good_poll()}};
  auto merged = merge_remote_status_batch({.statuses = {{.key = 1}}}, previous);
  RemoteSessionStatus expected = good_poll();
  // Activity and turn state describe the moment of the poll, so an old value would claim that an
  // agent is still busy or failing.
  expected.activity.reset();
  expected.turn_state.reset();
  EXPECT_EQ(merged.statuses, std::vector{expected});
  // The next silent poll equals what was posted: nothing new to send.
  EXPECT_EQ(merge_remote_status_batch({.statuses = {{.key = 1}}}, merged), merged);
}

// The id changes from s1 to s2, so the tokens, model and last action of s1 are dropped with its
// activity.
TEST(RemoteStatusMerge, NewSessionCarriesOnlySubagentsAndTask) {
  RemoteStatusBatch previous{.statuses = {good_poll()}};
  RemoteSessionStatus restarted{.key = 1};
  restarted.session_id = "s2";
  auto merged = merge_remote_status_batch({.statuses = {restarted}}, previous);
  RemoteSessionStatus expected = restarted;
  expected.subagents = good_poll().subagents;
  expected.task = good_poll().task;  // no action in the new poll: the old task stays
  EXPECT_EQ(merged.statuses, std::vector{expected});
}

TEST(RemoteStatusMerge, TaskFollowsTheActionRule) {
  RemoteStatusBatch previous{.statuses = {good_poll()}};
  struct Case {
    std::optional<std::string> action;
    std::optional<project_view::ClaudeTaskBatch> task;
    std::optional<project_view::ClaudeTaskBatch> merged_task;
  };
  const project_view::ClaudeTaskBatch own{{"Plan"}, "plan it"};
  const Case cases[] = {
      {std::nullopt, own, good_poll().task},  // no action: the old task even over a new one
      {"Read", own, own},                     // with an action: its own task
      {"Read", project_view::ClaudeTaskBatch{}, good_poll().task},  // a task saying nothing is replaced
      {"Read", std::nullopt, std::nullopt},
  };
  // Each fresh poll differs from the old one in action and task, and the old task is "look"
  // throughout. The last case shows that an action without a task clears the old task.
  for (const auto& c : cases) {
    RemoteSessionStatus fresh{.key = 1};
    fresh.last_action = c.action;
    fresh.task = c.task;
    EXPECT_EQ(merge_remote_status_batch({.statuses = {fresh}}, previous).statuses[0].task, c.merged_task);
  }
}

// With no previous batch the new one is returned as it is. Afterwards key 1 is missing from the
// new batch and goes, although it held a full status.
TEST(RemoteStatusMerge, KeysOutsideTheNewBatchAreDroppedAndFirstBatchIsKept) {
  RemoteStatusBatch first{.statuses = {good_poll(), {.key = 2}}};
  EXPECT_EQ(merge_remote_status_batch(first, std::nullopt), first);
  auto merged = merge_remote_status_batch({.statuses = {{.key = 2}}}, first);
  EXPECT_EQ(merged.statuses, std::vector<RemoteSessionStatus>{{.key = 2}});
}

TEST(RemoteStatusMerge, HelperEntriesAccumulateByKey) {
  RemoteLiveStatus old;
  old.model = "m";
  old.effort = "high";
  RemoteStatusBatch previous{.helper_stats = {{9, old}, {3, old}}};
  RemoteLiveStatus fresh;
  fresh.effort = "low";
  fresh.tokens = std::pair<std::uint64_t, std::uint64_t>{1, 2};
  RemoteLiveStatus later;
  later.tokens = std::pair<std::uint64_t, std::uint64_t>{5, 6};
  // Key 3 is applied three times: the old entry gives model m and effort high, fresh changes the
  // effort to low and sets tokens 1 and 2, later replaces just the tokens with 5 and 6. The result
  // is ordered by key, so 3 comes before 9 although the previous batch had them the other way
  // round.
  auto merged = merge_remote_status_batch({.helper_stats = {{3, fresh}, {3, later}}}, previous);
  ASSERT_EQ(merged.helper_stats.size(), 2u);
  EXPECT_EQ(merged.helper_stats[0].first, 3u);
  EXPECT_EQ(merged.helper_stats[0].second.tokens, later.tokens);  // the later duplicate over the earlier
  EXPECT_EQ(merged.helper_stats[0].second.effort, "low");
  EXPECT_EQ(merged.helper_stats[0].second.model, "m");
  EXPECT_EQ(merged.helper_stats[1],
            (std::pair<std::uint64_t, RemoteLiveStatus>{9, old}));  // unanswered stays
}

}  // namespace
}  // namespace velbrin::remote_hosts
