/*
 * Checks when account usage is fetched and how fetched values travel between ticks. A UsageCache
 * decides for each kind whether a fetch is due and returns a plan that also carries the stored
 * values; the status job receives that plan, and whatever it fetched is stored for the next one.
 * The first cases drive the cache directly with chosen instants, the later ones run it inside a
 * polling stream. The cache outlives each stream, so a case can ask it for one more plan to see
 * what was kept.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "agents/status/local_agent_status_stream.h"
#include "agents/status/usage_cache.h"
#include "stream_channel.h"

namespace velbrin::agents {
namespace {

using namespace std::chrono_literals;

using session::AgentKind;
using testing::RunningStream;
using testing::Sent;
using testing::StreamChannel;
using Clock = runtime::Clock;

// The kind is optional here because a target may have no agent kind at all, which the cache must
// accept.
LocalStatusTarget target(std::uint64_t key, std::optional<AgentKind> kind) {
  LocalStatusTarget t;
  t.cwd = "/work/p";
  t.key = key;
  t.kind = kind;
  return t;
}

const AccountUsage kClaudeUsage{42.5f, 10.0f, 1750000000, 1750600000};
const AccountUsage kCodexUsage{5.0f, std::nullopt, std::nullopt, 1750000000};

TEST(UsageCache, EachKindIsDueOnlyWithATargetOfItsKind) {
  UsageCache cache;
  const auto now = Clock::now();
  const std::vector codex_only = {target(1, AgentKind::Codex), target(2, AgentKind::OpenCode)};
  // The plan lists Claude usage, Codex usage, then the two refresh flags in the same order. Only
  // the Codex flag is set, as no target is of the Claude Code kind.
  EXPECT_EQ(cache.plan_usage_refresh(codex_only, now),
            (UsageRefreshPlan{std::nullopt, std::nullopt, false, true}));
  // Codex only, however late: Claude Code usage is never fetched.
  EXPECT_FALSE(cache.plan_usage_refresh(codex_only, now + std::chrono::hours(5)).refresh_claude);
  // Neither a target without a kind nor an OpenCode one makes a fetch due, so the plan equals a
  // default one.
  const std::vector none = {target(3, std::nullopt), target(4, AgentKind::OpenCode)};
  EXPECT_EQ(cache.plan_usage_refresh(none, now), (UsageRefreshPlan{}));
}

TEST(UsageCache, TheSpacingIsAFullHundredAndTwentySeconds) {
  struct Case {
    Clock::duration since_decision;
    bool due;
  };
  // The limit is inclusive: one nanosecond short of 120 seconds is not due, exactly 120 seconds
  // is.
  const Case cases[] = {
      {std::chrono::seconds(0), false},
      {std::chrono::seconds(119), false},
      {std::chrono::seconds(120) - std::chrono::nanoseconds(1), false},
      {std::chrono::seconds(120), true},
      {std::chrono::seconds(300), true},
  };
  const std::vector claude = {target(1, AgentKind::ClaudeCode)};
  for (const Case& c : cases) {
    // Each row needs a new cache, because the first due check records a decision that would
    // otherwise carry over into the next row.
    UsageCache cache;
    const auto first = Clock::now();
    ASSERT_TRUE(cache.plan_usage_refresh(claude, first).refresh_claude);  // no earlier decision
    EXPECT_EQ(cache.plan_usage_refresh(claude, first + c.since_decision).refresh_claude, c.due)
        << std::chrono::duration_cast<std::chrono::nanoseconds>(c.since_decision).count();
  }
}

TEST(UsageCache, AnUndueCheckDoesNotMoveTheDecisionInstant) {
  UsageCache cache;
  const std::vector claude = {target(1, AgentKind::ClaudeCode)};
  const auto first = Clock::now();
  ASSERT_TRUE(cache.plan_usage_refresh(claude, first).refresh_claude);
  EXPECT_FALSE(cache.plan_usage_refresh(claude, first + std::chrono::seconds(100)).refresh_claude);
  // Counted from the first decision. Had the refused check at 100 seconds restarted the wait, only
  // 20 seconds would have passed here and the fetch would not be due.
  EXPECT_TRUE(cache.plan_usage_refresh(claude, first + std::chrono::seconds(120)).refresh_claude);
}

TEST(UsageCache, StoringReplacesOnlyWhatWasFetched) {
  UsageCache cache;
  cache.store_refreshed_usage(kClaudeUsage, kCodexUsage);
  // An absent value means nothing was fetched and keeps the stored Claude usage. An empty
  // AccountUsage is a fetched value and replaces the stored Codex usage.
  cache.store_refreshed_usage(std::nullopt, AccountUsage{});
  // With no targets nothing can become due, so this reads the stored values without recording a
  // decision. Later cases use the same call.
  const auto plan = cache.plan_usage_refresh({}, Clock::now());
  EXPECT_EQ(plan.claude_usage, kClaudeUsage);
  EXPECT_EQ(plan.codex_usage, AccountUsage{});
}

TEST(UsageCache, ConcurrentPlansFetchEachKindOnce) {
  UsageCache cache;
  const std::vector both = {target(1, AgentKind::ClaudeCode), target(2, AgentKind::Codex)};
  // All threads pass the same instant, so the first to decide finds the fetch due and the other
  // seven see no time elapsed. Checking and recording must therefore happen as one step in the
  // cache.
  const auto now = Clock::now();
  std::atomic<int> claude_fetches{0};
  std::atomic<int> codex_fetches{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      const auto plan = cache.plan_usage_refresh(both, now);
      // Adds the flag as 0 or 1, so the sum is the number of threads told to fetch.
      claude_fetches += plan.refresh_claude;
      codex_fetches += plan.refresh_codex;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(claude_fetches, 1);
  EXPECT_EQ(codex_fetches, 1);
}

using Batch = LocalStatusBatch<std::string>;
using Report = LocalAgentStatusReport<std::string>;

// The returned body outlives this call but still refers to the caller's records and cache, so both
// must be declared before the stream that runs it.
runtime::StreamBody local_body(std::vector<LocalStatusTarget> targets, LocalStatusJob<std::string> job,
                               Sent<Report>& sent, UsageCache& cache, Clock::duration period) {
  LocalAgentStatusPolicy<std::string> policy(
      std::move(targets), std::move(job), [&](Report report) { return sent.record(std::move(report)); },
      &cache);
  return runtime::polling_stream_body(std::move(policy), period);
}

TEST(LocalAgentStatusStream, SendsStatusesAndEffortAndStoresTheFetchedUsage) {
  UsageCache cache;
  StreamChannel channel;
  Sent<Report> sent;
  std::vector<UsageRefreshPlan> plans;
  // Guards the list of plans, which the job appends to while the test thread reads its size.
  std::mutex plans_mutex;
  auto job = [&](std::vector<LocalStatusTarget> targets, UsageRefreshPlan plan) {
    {
      std::lock_guard lock(plans_mutex);
      plans.push_back(plan);
    }
    Batch batch{{{targets[0].key, "status"}}, "high", std::nullopt, std::nullopt};
    // Usage is returned only when the plan asks for it, so the value in a later plan must have
    // come from the cache.
    if (plan.refresh_claude) batch.fresh_claude_usage = kClaudeUsage;
    return batch;
  };
  RunningStream stream(local_body({target(5, AgentKind::ClaudeCode)}, job, sent, cache, 2ms), channel);
  ASSERT_TRUE(sent.wait_for(1));
  // Later ticks keep polling without fetching, and send nothing new.
  const auto until = std::chrono::steady_clock::now() + 10s;
  auto polls = [&] {
    std::lock_guard lock(plans_mutex);
    return plans.size();
  };
  while (polls() < 3 && std::chrono::steady_clock::now() < until) channel.receive(5ms);
  stream.stop();
  // At least three jobs ran but one report went out: status and effort stayed the same, and the
  // usage that only the first batch carried does not count as a change.
  EXPECT_EQ(sent.items(), (std::vector<Report>{Report{{{5, "status"}}, "high"}}));
  std::lock_guard lock(plans_mutex);
  ASSERT_GE(plans.size(), 3u);
  EXPECT_TRUE(plans[0].refresh_claude);
  EXPECT_EQ(plans[0].claude_usage, std::nullopt);
  // The second tick comes about 2 ms after the first, far inside the 120 second spacing.
  EXPECT_FALSE(plans[1].refresh_claude);
  EXPECT_EQ(plans[1].claude_usage, kClaudeUsage);  // stored before the next tick
}

TEST(LocalAgentStatusStream, AFailedJobStoresNothingButKeepsTheDecision) {
  UsageCache cache;
  StreamChannel channel;
  Sent<Report> sent;
  std::atomic<int> jobs{0};
  auto job = [&](std::vector<LocalStatusTarget>, UsageRefreshPlan) -> Batch {
    ++jobs;
    throw std::runtime_error("usage service crashed");
  };
  {
    // The inner block destroys the stream before the results are read.
    RunningStream stream(local_body({target(5, AgentKind::ClaudeCode)}, job, sent, cache, 2ms), channel);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (jobs < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
  }
  EXPECT_GE(jobs, 3);
  EXPECT_TRUE(sent.items().empty());
  // Asked with a Claude Code target, so a fetch would be due if no decision stood. The loop above
  // waits ten seconds at most, well within the spacing. A failing job thus does not lead to a new
  // fetch on every tick.
  const auto plan = cache.plan_usage_refresh(std::vector{target(5, AgentKind::ClaudeCode)}, Clock::now());
  EXPECT_EQ(plan.claude_usage, std::nullopt);
  EXPECT_FALSE(plan.refresh_claude);  // the first tick's decision still counts
}

TEST(LocalAgentStatusStream, ADroppedStreamDiscardsTheRunningJobAndItsUsage) {
  UsageCache cache;
  StreamChannel channel;
  Sent<Report> sent;
  // Two promises fix the order: the first tells the test that the job is running, the second holds
  // the job until the channel has been dropped.
  std::promise<void> job_started;
  std::promise<void> release_job;
  // A shared future can be copied into the lambda and keeps it copyable, which a plain future
  // would not.
  std::shared_future<void> released = release_job.get_future().share();
  std::atomic<bool> job_finished{false};
  auto job = [&, released](std::vector<LocalStatusTarget>, UsageRefreshPlan plan) {
    job_started.set_value();
    released.wait();
    job_finished = true;
    // The first tick is due, so this batch does carry usage. The empty cache at the end therefore
    // shows that the result was discarded, not that nothing was fetched.
    return Batch{{{5, "status"}},
                 std::nullopt,
                 plan.refresh_claude ? std::optional(kClaudeUsage) : std::nullopt,
                 std::nullopt};
  };
  // One hour between ticks keeps the job to a single run; a second set_value on the same promise
  // would throw.
  RunningStream stream(local_body({target(5, AgentKind::ClaudeCode)}, job, sent, cache, 1h), channel);
  job_started.get_future().wait();
  channel.drop();  // the subscription goes away while the job runs
  release_job.set_value();
  EXPECT_TRUE(stream.ended_within(10s));
  // The job is not cut short. It runs to its end and only its result is thrown away.
  EXPECT_TRUE(job_finished);
  EXPECT_TRUE(sent.items().empty());
  EXPECT_EQ(channel.pending(), 0u);
  EXPECT_EQ(cache.plan_usage_refresh({}, Clock::now()).claude_usage, std::nullopt);
}

TEST(LocalAgentStatusStream, ItsSubscriptionPollsAtOnceThroughTheGivenCache) {
  UsageCache cache;
  StreamChannel channel;
  Sent<Report> sent;
  LocalStatusJob<std::string> job = [](std::vector<LocalStatusTarget> targets, UsageRefreshPlan plan) {
    // The status text reveals which plan the job received, so the report itself shows whether a
    // fetch was due.
    return Batch{{{targets.at(0).key, plan.refresh_codex ? "fetching" : "cached"}},
                 std::nullopt,
                 std::nullopt,
                 kCodexUsage};
  };
  runtime::Subscription subscription = local_agent_status_stream_subscription<std::string>(
      {target(8, AgentKind::Codex)}, job, [&](Report report) { return sent.record(std::move(report)); },
      cache);
  auto* recipe = std::get_if<runtime::StreamRecipe>(&subscription.recipe);
  ASSERT_NE(recipe, nullptr);
  // Room for one message: a further report has to wait until the first has been received.
  EXPECT_EQ(recipe->capacity, 1u);
  RunningStream stream(recipe->body, channel);
  ASSERT_TRUE(sent.wait_for(1));
  stream.stop();
  // "fetching" shows that the plan came from a cache without an earlier Codex decision. A second
  // tick would send "cached" as a new report, so the single item also needs the subscription's own
  // period to be longer than this case.
  EXPECT_EQ(sent.items(), (std::vector<Report>{Report{{{8, "fetching"}}, std::nullopt}}));
  EXPECT_EQ(cache.plan_usage_refresh({}, Clock::now()).codex_usage, kCodexUsage);
}

}  // namespace
}  // namespace velbrin::agents
