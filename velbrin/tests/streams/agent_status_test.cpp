#include "agents/status/agent_status_stream.h"

#include <gtest/gtest.h>

#include <atomic>

#include "stream_channel.h"

namespace velbrin::agents {
namespace {

using namespace std::chrono_literals;

using session::AgentKind;
using testing::RunningStream;
using testing::Sent;
using testing::StreamChannel;

// The parts the merge names, and one it must leave alone.
struct Status {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> tokens;
  std::optional<int> usage;
  std::optional<std::string> git;
  std::optional<std::string> model;
  std::optional<std::string> effort;
  std::optional<std::string> summary;
  friend bool operator==(const Status&, const Status&) = default;
};
using Statuses = SessionStatuses<Status>;
using Report = RemoteAgentStatusReport<Status>;

RemoteStatusTarget remote(std::uint64_t index, std::optional<AgentKind> agent) {
  RemoteStatusTarget target;
  target.session_index = index;
  target.agent = agent;
  target.destination = "dev@build";
  return target;
}

const Status kFull{std::pair<std::uint64_t, std::uint64_t>{1000, 200000}, 40, "main", "opus", "high", "old"};

TEST(MergeRemoteStatus, Rules) {
  struct Case {
    const char* name;
    std::vector<RemoteStatusTarget> targets;
    Statuses fresh;
    Statuses previous;
    Statuses merged;
  };
  const Status bare{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "new"};
  const Status claude_filled{kFull.tokens, kFull.usage, kFull.git, kFull.model, kFull.effort, "new"};
  const Status codex_filled{std::nullopt, kFull.usage, kFull.git, kFull.model, kFull.effort, "new"};
  const Status own{std::pair<std::uint64_t, std::uint64_t>{5, 6}, 1, "topic", "sonnet", "low", "new"};
  const Case cases[] = {
      {"a host that did not answer keeps the previous status",
       {remote(1, AgentKind::ClaudeCode)},
       {},
       {{1, kFull}},
       {{1, kFull}}},
      {"missing parts of a Claude Code status come from the previous one, tokens included",
       {remote(1, AgentKind::ClaudeCode)},
       {{1, bare}},
       {{1, kFull}},
       {{1, claude_filled}}},
      {"a Codex status without tokens stays without them",
       {remote(1, AgentKind::Codex)},
       {{1, bare}},
       {{1, kFull}},
       {{1, codex_filled}}},
      {"a target without agent kind takes no tokens either",
       {remote(1, std::nullopt)},
       {{1, bare}},
       {{1, kFull}},
       {{1, codex_filled}}},
      {"present parts are kept", {remote(1, AgentKind::ClaudeCode)}, {{1, own}}, {{1, kFull}}, {{1, own}}},
      {"without a previous status the fresh one stands",
       {remote(1, AgentKind::ClaudeCode)},
       {{1, bare}},
       {},
       {{1, bare}}},
      {"of two fresh entries for one session the later counts",
       {remote(1, AgentKind::ClaudeCode)},
       {{1, own}, {1, bare}},
       {},
       {{1, bare}}},
      {"a target with neither status has no entry",
       {remote(1, AgentKind::Codex), remote(2, AgentKind::Codex)},
       {{2, own}},
       {},
       {{2, own}}},
      {"fresh entries of no target are dropped and target order rules",
       {remote(3, AgentKind::Codex), remote(1, AgentKind::Codex)},
       {{1, own}, {9, kFull}, {3, bare}},
       {},
       {{3, bare}, {1, own}}},
      {"previous entries of targets no longer watched are dropped",
       {remote(2, AgentKind::Codex)},
       {},
       {{1, kFull}},
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merge_remote_status(c.targets, c.fresh, c.previous), c.merged) << c.name;
  }
}

TEST(RemoteStatusSequence, EveryTickGetsADistinctIncreasingNumber) {
  std::vector<std::uint64_t> numbers;
  std::mutex mutex;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        const std::uint64_t n = next_remote_status_sequence();
        std::lock_guard lock(mutex);
        numbers.push_back(n);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  EXPECT_GE(numbers.front(), 1u);
  EXPECT_GT(next_remote_status_sequence(), numbers.back());
}

runtime::StreamBody remote_body(RemoteAgentWatch watch, RemoteStatusJob<Status> job, Sent<Report>& sent) {
  AgentStatusPolicy<Status> policy(std::move(watch), std::move(job),
                                   [&](Report report) { return sent.record(std::move(report)); });
  return runtime::polling_stream_body(std::move(policy), 2ms);
}

TEST(AgentStatusStream, NothingIsSentUntilSomeTargetHasAStatus) {
  StreamChannel channel;
  Sent<Report> sent;
  std::atomic<int> jobs{0};
  const RemoteAgentWatch watch{{remote(1, AgentKind::ClaudeCode), remote(2, AgentKind::Codex)}, 77};
  RunningStream stream(remote_body(
                           watch,
                           [&](std::vector<RemoteStatusTarget>) {
                             const int n = ++jobs;
                             if (n == 4) throw std::runtime_error("ssh crashed");
                             return n < 3 ? Statuses{} : n == 3 ? Statuses{{2, kFull}} : Statuses{};
                           },
                           sent),
                       channel);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (jobs < 8 && std::chrono::steady_clock::now() < deadline) channel.receive(5ms);
  stream.stop();
  // Two empty polls send nothing; the third is sent; later silent hosts keep the status.
  const auto items = sent.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].statuses, (Statuses{{2, kFull}}));
  EXPECT_EQ(items[0].targets, watch.targets);
  EXPECT_EQ(items[0].stamp, 77u);
  EXPECT_GE(items[0].sequence, 1u);
}

TEST(AgentStatusStream, ReportsCarryIncreasingSequenceNumbers) {
  StreamChannel channel;
  Sent<Report> sent;
  std::atomic<int> jobs{0};
  const RemoteAgentWatch watch{{remote(1, AgentKind::Codex)}, 1};
  RunningStream stream(remote_body(
                           watch,
                           [&](std::vector<RemoteStatusTarget>) {
                             Status status = kFull;
                             status.summary = std::to_string(++jobs);
                             return Statuses{{1, status}};
                           },
                           sent),
                       channel);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (sent.items().size() < 3 && std::chrono::steady_clock::now() < deadline) channel.receive(5ms);
  stream.stop();
  const auto items = sent.items();
  ASSERT_GE(items.size(), 3u);
  EXPECT_LT(items[0].sequence, items[1].sequence);
  EXPECT_LT(items[1].sequence, items[2].sequence);
}

}  // namespace
}  // namespace velbrin::agents
