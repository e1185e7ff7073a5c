/*
 * Feeds scripted poll results to the session status policy and checks which batches it hands on,
 * then checks the key that identifies a watch. run_polls puts the policy in a polling body, runs
 * that on its own thread and returns the recorded items after the thread is joined. Each script
 * receives the number of the poll, counted from 1, and so chooses between an answer, a failure and
 * a miss. The channel holds one message, so run_polls has to keep receiving while the polls go on.
 */
#include "agents/status/session_status_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "stream_channel.h"

namespace velbrin::remote_hosts {
namespace {

using namespace std::chrono_literals;
using agents::testing::RunningStream;
using agents::testing::Sent;
using agents::testing::StreamChannel;

RemoteStatusWatch one_claude_session() {
  RemoteStatusWatch watch;
  remote::ClaudeRemoteTarget target;
  target.host = "box";
  // The scripted statuses use the same key 1, which ties them to this target.
  target.key = 1;
  watch.job.claude_targets.push_back(target);
  return watch;
}

remote::RemoteSessionStatus answered() {
  remote::RemoteSessionStatus status{.key = 1};
  status.session_id = "s1";
  status.model = "m";
  status.activity = remote::AgentActivity::Busy;
  return status;
}

std::vector<RemoteStatusPolled> run_polls(const RemoteStatusWatch& watch,
                                          std::function<RemoteStatusBatch(int)> poll, int polls) {
  // Channel, record and counter are declared before the stream: they are destroyed after it, and
  // its destructor joins the thread that uses them.
  StreamChannel channel;
  Sent<RemoteStatusPolled> sent;
  std::atomic<int> jobs{0};
  agents::SessionStatusPolicy policy(
      watch, [&](const RemoteStatusJob&) { return poll(++jobs); },
      [&](RemoteStatusPolled polled) { return sent.record(std::move(polled)); });
  RunningStream stream(runtime::polling_stream_body(std::move(policy), 2ms), channel);
  // If the polls stall, the loop gives up after 10 s and the callers' size checks judge what was
  // sent so far.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (jobs < polls && std::chrono::steady_clock::now() < deadline) channel.receive(5ms);
  // The loop ends once the last poll has begun, so that poll's result may be missing. Callers
  // therefore ask for more polls than the ones whose items they check.
  stream.stop();
  return sent.items();
}

TEST(SessionStatusStream, PostsOnlyBatchesThatBringSomethingNew) {
  // Polls 1-2 answer the same, 3 fails, then the host falls silent.
  auto items = run_polls(
      one_claude_session(),
      [](int n) -> RemoteStatusBatch {
        if (n == 3) throw std::runtime_error("worker lost");
        if (n <= 2) return {.statuses = {answered()}};
        return {.statuses = {{.key = 1}}};
      },
      8);
  // Poll 1 is posted, 2 repeats it, 3 throws and posts nothing, 4 is posted because the activity
  // is gone, and 5 to 8 add nothing to that.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].batch.statuses, std::vector{answered()});
  remote::RemoteSessionStatus kept = answered();
  kept.activity.reset();  // only the activity is lost while the host is silent
  EXPECT_EQ(items[1].batch.statuses, std::vector{kept});
  EXPECT_LT(items[0].sequence, items[1].sequence);
  EXPECT_FALSE(items[1].on_demand);
  EXPECT_EQ(items[1].job, one_claude_session().job);
}

// The application keeps a reading through one missed poll and drops it at the second, so both
// first misses are posted, even the second, whose statuses are no newer; later misses are not.
TEST(SessionStatusStream, TheFirstTwoMissesInARowArePostedAndNoneAfter) {
  // Every missed poll reports a count of 1 for key 1. The higher count expected in the third item
  // therefore comes from the policy adding up misses in a row.
  RemoteStatusBatch missed{.statuses = {{.key = 1}}, .unanswered = {{1, 1}}};
  auto items = run_polls(
      one_claude_session(),
      [&](int n) -> RemoteStatusBatch {
        if (n == 1) return {.statuses = {answered()}};
        return missed;
      },
      8);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].batch.unanswered.empty());
  EXPECT_EQ(items[1].batch.unanswered, (std::map<std::uint64_t, std::uint8_t>{{1, 1}}));
  EXPECT_EQ(items[2].batch.unanswered, (std::map<std::uint64_t, std::uint8_t>{{1, kMissesCounted}}));
  EXPECT_EQ(items[1].batch.statuses, items[2].batch.statuses);
  EXPECT_EQ(items[2].batch.statuses[0].model, "m") << "the carried values stay";
}

TEST(SessionStatusStream, FirstBatchIsPostedEvenWhenEmpty) {
  auto items = run_polls(
      one_claude_session(), [](int) { return RemoteStatusBatch{.statuses = {{.key = 1}}}; }, 3);
  // With nothing posted before it, poll 1 counts as new although it holds only a key; the polls
  // after it bring the same and are dropped.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].batch.statuses, std::vector<remote::RemoteSessionStatus>{{.key = 1}});
}

TEST(SessionStatusStream, EveryFieldOfTheWatchChangesItsIdentity) {
  const RemoteStatusWatch base = one_claude_session();
  std::vector<std::function<void(RemoteStatusWatch&)>> changes = {
      [](auto& w) { w.period_secs = 6; },
      [](auto& w) { w.job.claude_targets[0].host = "other"; },
      [](auto& w) { w.job.claude_targets[0].excluded_session_ids.push_back("x"); },
      [](auto& w) { w.job.claude_targets[0].remote_pid = 0; },
      [](auto& w) { w.job.claude_targets[0].port = 22; },
      [](auto& w) { w.job.codex_targets.push_back({}); },
      [](auto& w) { w.job.opencode_targets.push_back({.terminal_title = "t"}); },
      [](auto& w) {
        w.job.helper_targets.push_back({.params = {{"tool", "codex"}}});
      },
      [](auto& w) {
        // Together with the next change this checks field borders: "a" and "b" written without a
        // separator would read the same as a cwd of "ab".
        w.job.claude_targets[0].cwd = "a";
        w.job.claude_targets[0].session_id = "b";
      },
      [](auto& w) { w.job.claude_targets[0].cwd = "ab"; },
  };
  // The set starts with the base key, so ten changes must give eleven keys. This also shows that
  // the changes differ from each other, not just from the base.
  std::set<std::string> keys{agents::session_status_stream_key(base)};
  for (const auto& change : changes) {
    RemoteStatusWatch changed = base;
    change(changed);
    keys.insert(agents::session_status_stream_key(changed));
  }
  EXPECT_EQ(keys.size(), changes.size() + 1);
  EXPECT_EQ(agents::session_status_stream_key(base), agents::session_status_stream_key(one_claude_session()));
}

}  // namespace
}  // namespace velbrin::remote_hosts
