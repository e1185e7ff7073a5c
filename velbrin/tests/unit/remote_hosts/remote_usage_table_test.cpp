/*
 * Checks the table that keeps usage requests to remote hosts from being repeated. A run classifies
 * its keys: each is left alone, waited for, or started with a new ticket, and whoever runs a
 * started request later calls finish with that ticket. The ticket decides whether the result still
 * counts, since a request in flight for 120 seconds can be taken over by a later run. Time is
 * passed in as a value or a clock function, so no test has to sleep through a window.
 */
#include "remote_hosts/remote_usage_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace velbrin::remote_hosts {
namespace {

using namespace std::chrono_literals;
using session::AgentKind;

// Well past the clock's epoch, so the case that looks at the table 5 s before kT0 still has a
// positive time.
const UsageClock::time_point kT0 = UsageClock::time_point() + 10'000s;
const UsageHostKey kHost{"dev@box", std::nullopt, AgentKind::ClaudeCode};

// Just the five-hour figure varies, so two usages made here are equal exactly when their arguments
// are.
remote::RemoteUsage usage_of(float five_hour) { return {std::nullopt, std::nullopt, five_hour, 1.0f}; }

// Taking a vector lets the tests write the keys as a braced list.
UsagePlan classify(RemoteUsageTable& table, std::vector<std::optional<UsageHostKey>> keys,
                   UsageClock::time_point at) {
  return table.classify(keys, at);
}

TEST(RemoteUsageTable, OnlyClaudeCodeAndCodexHaveAKey) {
  EXPECT_EQ(usage_host_key("h", 22, AgentKind::ClaudeCode), (UsageHostKey{"h", 22, AgentKind::ClaudeCode}));
  EXPECT_EQ(usage_host_key("", std::nullopt, AgentKind::Codex),
            (UsageHostKey{"", std::nullopt, AgentKind::Codex}));
  EXPECT_EQ(usage_host_key("h", 22, AgentKind::OpenCode), std::nullopt);
  EXPECT_EQ(usage_host_key("h", 22, std::nullopt), std::nullopt);
}

// Tickets follow the order in which the keys first appear. The absent key is skipped, and the
// second kHost and port_22 neither start a request nor count as a wait, though their first mention
// has just put them in flight. No port, 22 and 2222 are three different keys.
TEST(RemoteUsageTable, EachDistinctKeyOfARunStartsOneRequest) {
  RemoteUsageTable table;
  const UsageHostKey port_22{"dev@box", 22, AgentKind::ClaudeCode};
  const UsageHostKey port_2222{"dev@box", 2222, AgentKind::ClaudeCode};
  const UsageHostKey codex{"dev@box", std::nullopt, AgentKind::Codex};
  const UsagePlan plan =
      classify(table, {kHost, std::nullopt, port_22, kHost, port_2222, codex, port_22}, kT0);
  EXPECT_EQ(plan.started,
            (std::map<UsageHostKey, std::uint64_t>{{kHost, 1}, {port_22, 2}, {port_2222, 3}, {codex, 4}}));
  EXPECT_TRUE(plan.waits.empty());
  EXPECT_EQ(table.entry(kHost), (UsageRequestEntry{std::nullopt, kT0, 1, true}));
}

// A key's request started at kT0; a later run at kT0 + age either leaves it, waits for it, or
// takes it over with a new ticket.
TEST(RemoteUsageTable, TheHundredAndTwentySecondWindow) {
  enum class Outcome { Nothing, Wait, Start };
  struct Case {
    const char* name;
    bool finished;
    UsageClock::duration age;
    Outcome outcome;
  };
  const Case cases[] = {
      {"done, 119 s", true, 119s, Outcome::Nothing},
      {"done, 119.9 s counts as 119", true, 119'900ms, Outcome::Nothing},
      {"done, 120 s", true, 120s, Outcome::Start},
      {"in flight, 0 s", false, 0s, Outcome::Wait},
      {"in flight, 119 s", false, 119s, Outcome::Wait},
      {"in flight, 120 s is taken over", false, 120s, Outcome::Start},
      {"started after the run began", false, -5s, Outcome::Wait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteUsageTable table;
    classify(table, {kHost}, kT0);
    // A new table gives its first request ticket 1, so this ends the request made at kT0.
    if (c.finished) table.finish(kHost, 1, usage_of(5));
    const UsagePlan plan = classify(table, {kHost}, kT0 + c.age);
    EXPECT_EQ(plan.waits, c.outcome == Outcome::Wait ? std::vector{kHost} : std::vector<UsageHostKey>{});
    if (c.outcome == Outcome::Start) {
      EXPECT_EQ(plan.started, (std::map<UsageHostKey, std::uint64_t>{{kHost, 2}}));
      // A new start keeps the usage of the finished request, so there is something to show until
      // the new answer comes; after a takeover there is none to keep.
      EXPECT_EQ(table.entry(kHost), (UsageRequestEntry{c.finished ? std::optional(usage_of(5)) : std::nullopt,
                                                       kT0 + c.age, 2, true}));
    } else {
      EXPECT_TRUE(plan.started.empty());
      EXPECT_EQ(table.entry(kHost)->ticket, 1u);
    }
  }
}

// The counter starts one below the maximum: the first ticket is the maximum itself, the next would
// wrap to 0 and becomes 1.
TEST(RemoteUsageTable, TicketsSkipZeroWhenTheCounterWraps) {
  RemoteUsageTable table(std::numeric_limits<std::uint64_t>::max() - 1);
  const UsageHostKey other{"other", std::nullopt, AgentKind::Codex};
  const UsagePlan plan = classify(table, {kHost, other}, kT0);
  EXPECT_EQ(plan.started.at(kHost), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(plan.started.at(other), 1u);
}

TEST(RemoteUsageTable, OnlyTheCurrentTicketEndsTheRequest) {
  RemoteUsageTable table;
  classify(table, {kHost}, kT0);
  table.finish(kHost, 1, usage_of(10));
  EXPECT_EQ(table.entry(kHost), (UsageRequestEntry{usage_of(10), kT0, 1, false}));

  // A failed request keeps the usage it had and still leaves the in-flight state.
  classify(table, {kHost}, kT0 + 120s);
  table.finish(kHost, 2, std::nullopt);
  EXPECT_EQ(table.entry(kHost), (UsageRequestEntry{usage_of(10), kT0 + 120s, 2, false}));

  // A request that was taken over finishes too late to change anything.
  classify(table, {kHost}, kT0 + 240s);
  classify(table, {kHost}, kT0 + 360s);
  // The entry holds ticket 4 by now, so ticket 3 neither stores its 30 nor clears the in-flight
  // mark that belongs to its successor.
  table.finish(kHost, 3, usage_of(30));
  EXPECT_EQ(table.entry(kHost), (UsageRequestEntry{usage_of(10), kT0 + 360s, 4, true}));
  table.finish(kHost, 4, usage_of(40));
  EXPECT_EQ(table.usage(kHost), usage_of(40));
  // Finishing again, or a key that never asked, changes nothing.
  table.finish(kHost, 4, usage_of(50));
  table.finish(UsageHostKey{"never", std::nullopt, AgentKind::Codex}, 1, usage_of(60));
  EXPECT_EQ(table.usage(kHost), usage_of(40));
  EXPECT_EQ(table.entry(UsageHostKey{"never", std::nullopt, AgentKind::Codex}), std::nullopt);
}

TEST(RemoteUsageTable, AWaitEndsAtTheDeadlineWhenTheRequestNeverFinishes) {
  RemoteUsageTable table;
  classify(table, {kHost}, kT0);
  int reads = 0;
  // The first read of the clock gives the deadline itself, which already ends the wait. A second
  // read would show up in the count.
  table.wait_for(std::vector{kHost}, kT0 + 80s, [&] { return ++reads == 1 ? kT0 + 80s : kT0 + 200s; });
  EXPECT_EQ(reads, 1);
  // Giving up a wait does not end the request: its ticket can still finish it later.
  EXPECT_TRUE(table.entry(kHost)->in_flight);
}

TEST(RemoteUsageTable, AWaitEndsWhenTheRequestFinishes) {
  RemoteUsageTable table;
  const UsageHostKey done_key{"done", std::nullopt, AgentKind::Codex};
  classify(table, {done_key, kHost}, kT0);
  // One of the two awaited keys is done beforehand, so the wait hangs on kHost alone.
  table.finish(done_key, 1, usage_of(1));
  // The clock never reaches the deadline: only the finished request can end the wait.
  std::jthread waiter([&] { table.wait_for(std::vector{done_key, kHost}, kT0 + 24h, [] { return kT0; }); });
  // This may run before or after the waiter has begun to wait, and the wait must end either way; a
  // lost wake-up would leave the join below hanging.
  table.finish(kHost, 2, usage_of(20));
  waiter.join();
  EXPECT_EQ(table.usage(kHost), usage_of(20));
}

}  // namespace
}  // namespace velbrin::remote_hosts
