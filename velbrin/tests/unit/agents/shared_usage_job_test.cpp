/*
 * Checks how the remote dock stats job shares subscription usage between sessions, with a fake
 * host query and a scripted clock. Sessions with the same destination, port and agent share a key
 * in the usage table: one asks, the others send skip_subscription and take over its answer.
 * FakeHosts records the parameters, which show who asked, and the returned rows show what each
 * session got. The table is the memory between runs, so tests of reuse call the job twice with one
 * table. For the waiting tests, a key is first claimed by hand as another run would do it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <thread>

#include "agents/status/dock_stats_job.h"

namespace velbrin::remote_hosts {
namespace {

using namespace std::chrono_literals;
using agents::RemoteStatusTarget;
using session::AgentKind;
using Params = std::map<std::string, std::string>;

// Lies far enough from the clock's zero that an earlier instant such as kT0 - 10s is still after
// it.
const UsageClock::time_point kT0 = UsageClock::time_point() + 50'000s;

// Just the five-hour figure varies, so it tells which answer a row's usage came from.
remote::RemoteUsage usage_of(float five_hour) { return {100, 200, five_hour, 2.0f}; }

// The index also forms the project path and session id, so session 1 is /srv/p1 in
// failing_projects and in the recorded requests.
RemoteStatusTarget target(std::uint64_t index, std::string destination, std::optional<std::uint16_t> port,
                          std::optional<AgentKind> agent) {
  RemoteStatusTarget t;
  t.session_index = index;
  t.agent = agent;
  t.destination = std::move(destination);
  t.port = port;
  t.project_path = "/srv/p" + std::to_string(index);
  t.session_id = "s" + std::to_string(index);
  // An empty agent equals none of the enum values and ends at "claude_code", so the tool parameter
  // does not reveal that the agent is unknown.
  t.parameters = {{"tool", agent == AgentKind::Codex      ? "codex"
                           : agent == AgentKind::OpenCode ? "opencode"
                                                          : "claude_code"}};
  return t;
}

// Stands in for the helpers: records what each session was asked and answers with usage only
// when asked for it, or not at all for the sessions listed as failing.
struct FakeHosts {
  std::vector<std::pair<std::string, Params>> asked;  // project path, parameters
  std::map<std::string, float> usage_by_destination;
  std::set<std::string> failing_projects;

  agents::DockStatsQuery query() {
    // The query refers to this object and must not outlive it. In return, a test can change the
    // answers or failures between two runs.
    return [this](const remote::RemoteDockStatsRequest& request, Params params) {
      // Recorded before the failure check, so a failing session still counts as asked.
      asked.emplace_back(request.project_path, params);
      if (failing_projects.contains(request.project_path)) return std::optional<remote::RemoteLiveStatus>();
      remote::RemoteLiveStatus status;
      status.model = request.session_id;
      const auto usage = usage_by_destination.find(request.destination);
      const bool asks = !params.contains("skip_subscription");
      if (asks && usage != usage_by_destination.end()) status.usage = usage_of(usage->second);
      // OpenCode reports usage of its own whether or not it was told to skip. The figure 77
      // differs from those set per destination.
      if (params.at("tool") == "opencode") status.usage = usage_of(77);
      return std::optional(status);
    };
  }
  bool skipped(std::size_t i) const { return asked.at(i).second.contains("skip_subscription"); }
};

// A clock that hands out the given instants in turn and then stays at the last.
std::function<UsageClock::time_point()> clock_of(std::deque<UsageClock::time_point> instants) {
  // The list must not be empty, since front() is read on each call. With one instant, such as
  // {kT0}, the clock stands still.
  return [instants = std::move(instants)]() mutable {
    const UsageClock::time_point at = instants.front();
    if (instants.size() > 1) instants.pop_front();
    return at;
  };
}

std::optional<remote::RemoteUsage> usage_row(const agents::SessionStatuses<remote::RemoteLiveStatus>& rows,
                                             std::uint64_t index) {
  for (const auto& [row_index, status] : rows) {
    if (row_index == index) return status.usage;
  }
  // An existing row without usage also yields an empty result, so a missing row is reported as a
  // failure to keep the two apart.
  ADD_FAILURE() << "no row " << index;
  return std::nullopt;
}

TEST(SharedUsageJob, SessionsOfOneHostShareOneUsageRequest) {
  RemoteUsageTable table;
  FakeHosts hosts;
  hosts.usage_by_destination = {{"dev@box", 40}};
  const std::vector<RemoteStatusTarget> targets{target(1, "dev@box", 22, AgentKind::ClaudeCode),
                                                target(2, "dev@box", 22, AgentKind::ClaudeCode),
                                                target(3, "dev@box", 22, AgentKind::ClaudeCode)};
  const auto rows = agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0}), 20s});
  // Three requests are made even though the usage is shared: each session still needs its own
  // status, and only the usage part is left out.
  ASSERT_EQ(hosts.asked.size(), 3u);
  EXPECT_FALSE(hosts.skipped(0));
  EXPECT_EQ(hosts.asked[1].second.at("skip_subscription"), "1");
  EXPECT_EQ(hosts.asked[2].second.at("skip_subscription"), "1");
  ASSERT_EQ(rows.size(), 3u);
  for (std::uint64_t index : {1u, 2u, 3u}) EXPECT_EQ(usage_row(rows, index), usage_of(40));
}

TEST(SharedUsageJob, PortsAndAgentsFormSeparateKeys) {
  RemoteUsageTable table;
  FakeHosts hosts;
  hosts.usage_by_destination = {{"dev@box", 40}};
  // Five sessions form four keys. No port and port 22 are different keys, and so are two agents on
  // one port; only session 5 repeats a key, that of session 4.
  const std::vector<RemoteStatusTarget> targets{
      target(1, "dev@box", std::nullopt, AgentKind::ClaudeCode),
      target(2, "dev@box", 22, AgentKind::ClaudeCode), target(3, "dev@box", 2222, AgentKind::ClaudeCode),
      target(4, "dev@box", 22, AgentKind::Codex), target(5, "dev@box", 22, AgentKind::Codex)};
  agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0}), 20s});
  ASSERT_EQ(hosts.asked.size(), 5u);
  EXPECT_FALSE(hosts.skipped(0));
  EXPECT_FALSE(hosts.skipped(1));
  EXPECT_FALSE(hosts.skipped(2));
  EXPECT_FALSE(hosts.skipped(3));
  EXPECT_TRUE(hosts.skipped(4));
}

TEST(SharedUsageJob, OpenCodeNeverTouchesTheTableAndUnknownAgentsNeverAsk) {
  RemoteUsageTable table;
  FakeHosts hosts;
  hosts.usage_by_destination = {{"dev@box", 40}};
  RemoteStatusTarget opencode = target(1, "dev@box", 22, AgentKind::OpenCode);
  opencode.parameters.emplace_back("opencode_terminal_title", "OC | t");
  const std::vector<RemoteStatusTarget> targets{opencode, target(2, "dev@box", 22, std::nullopt)};
  const auto rows = agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0}), 20s});
  ASSERT_EQ(hosts.asked.size(), 2u);
  // The parameters arrive just as the target gave them, without skip_subscription.
  EXPECT_EQ(hosts.asked[0].second, (Params{{"opencode_terminal_title", "OC | t"}, {"tool", "opencode"}}));
  EXPECT_EQ(hosts.asked[1].second.at("skip_subscription"), "1");
  EXPECT_EQ(usage_row(rows, 1), usage_of(77));  // its own answer's usage
  // The host would have answered 40, but a session whose agent is unknown has no key and gets no
  // usage.
  EXPECT_EQ(usage_row(rows, 2), std::nullopt);
  for (AgentKind agent : {AgentKind::ClaudeCode, AgentKind::Codex})
    EXPECT_EQ(table.entry(UsageHostKey{"dev@box", 22, agent}), std::nullopt);
}

TEST(SharedUsageJob, ALaterRunWithinTheWindowReusesTheStoredUsage) {
  struct Case {
    UsageClock::duration after;
    bool asks_again;
  };
  // Stored usage is reused for less than 120 s. One millisecond before that the first answer still
  // serves, and at exactly 120 s the job asks again.
  for (const Case c : {Case{119s, false}, Case{119'999ms, false}, Case{120s, true}}) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(c.after).count());
    RemoteUsageTable table;
    FakeHosts hosts;
    hosts.usage_by_destination = {{"dev@box", 40}};
    const std::vector<RemoteStatusTarget> targets{target(1, "dev@box", 22, AgentKind::Codex)};
    agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0}), 20s});
    // The host's figure changes between the runs, so 40 in the second result must come from the
    // table and 60 from a new request.
    hosts.usage_by_destination = {{"dev@box", 60}};
    const auto rows =
        agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0 + c.after}), 20s});
    ASSERT_EQ(hosts.asked.size(), 2u);
    EXPECT_EQ(!hosts.skipped(1), c.asks_again);
    EXPECT_EQ(usage_row(rows, 1), usage_of(c.asks_again ? 60 : 40));
  }
}

TEST(SharedUsageJob, AFailedUsageQueryKeepsThePreviousUsage) {
  RemoteUsageTable table;
  FakeHosts hosts;
  hosts.usage_by_destination = {{"dev@box", 40}};
  const std::vector<RemoteStatusTarget> targets{target(1, "dev@box", 22, AgentKind::ClaudeCode),
                                                target(2, "dev@box", 22, AgentKind::ClaudeCode)};
  agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0}), 20s});
  // Session 1 is the one that asks for the shared key, so its failure hits the usage request
  // itself. The second run starts at 130 s, past the 120 s of reuse.
  hosts.failing_projects = {"/srv/p1"};
  const auto rows =
      agents::remote_dock_stats_job(targets, hosts.query(), {table, clock_of({kT0 + 130s}), 20s});
  ASSERT_EQ(hosts.asked.size(), 4u);
  // Requests 0 and 1 belong to the first run, so 2 and 3 are those of the second.
  EXPECT_FALSE(hosts.skipped(2));
  EXPECT_TRUE(hosts.skipped(3));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(usage_row(rows, 2), usage_of(40));
  const UsageHostKey key{"dev@box", 22, AgentKind::ClaudeCode};
  // The old figure of 40 stays, but the time is that of the failed attempt and the request is no
  // longer in flight. The age of the entry is thus counted from the last attempt, not from the
  // last success.
  EXPECT_EQ(table.entry(key), (UsageRequestEntry{usage_of(40), kT0 + 130s, 2, false}));
}

TEST(SharedUsageJob, ARunWaitsForAnotherRunsRequestUntilItFinishes) {
  RemoteUsageTable table;
  const UsageHostKey key{"dev@box", 22, AgentKind::ClaudeCode};
  // Another run asked for this key 10 s ago and is still waiting for its helper.
  const std::uint64_t ticket =
      table.classify(std::vector<std::optional<UsageHostKey>>{key}, kT0 - 10s).started.at(key);
  FakeHosts hosts;
  hosts.usage_by_destination = {{"dev@box", 40}};
  // The other run's answer arrives once this run waits (its third clock reading is taken with
  // the table locked, so the answer can only be stored after the wait has begun). The clock never
  // reaches the deadline: only the finished request lets this run go on.
  std::jthread other_run;
  int readings = 0;
  // The answer is stored from a second thread because the table is locked during this reading and
  // storing it needs the same lock. The jthread is declared after the table, so it is joined
  // before the table is destroyed.
  auto clock = [&] {
    if (++readings == 3) other_run = std::jthread([&] { table.finish(key, ticket, usage_of(33)); });
    return kT0;
  };
  const std::vector<RemoteStatusTarget> targets{target(1, "dev@box", 22, AgentKind::ClaudeCode),
                                                target(2, "dev@box", 22, AgentKind::ClaudeCode)};
  const auto rows = agents::remote_dock_stats_job(targets, hosts.query(), {table, clock, 20s});
  ASSERT_EQ(hosts.asked.size(), 2u);
  // The key is already in flight, so neither session asks. Both rows carry 33 from the other run
  // and not the 40 that the host would have given.
  EXPECT_TRUE(hosts.skipped(0));
  EXPECT_TRUE(hosts.skipped(1));
  EXPECT_GE(readings, 3);
  EXPECT_EQ(usage_row(rows, 1), usage_of(33));
  EXPECT_EQ(usage_row(rows, 2), usage_of(33));
}

TEST(SharedUsageJob, AWaitStopsAfterFourProbeTimeouts) {
  RemoteUsageTable table;
  const UsageHostKey key{"dev@box", 22, AgentKind::ClaudeCode};
  // The ticket is dropped, so this request is never finished and only the deadline can end the
  // wait.
  table.classify(std::vector<std::optional<UsageHostKey>>{key}, kT0 - 10s);
  FakeHosts hosts;
  const std::vector<RemoteStatusTarget> targets{target(1, "dev@box", 22, AgentKind::ClaudeCode)};
  // Run start, the wait's start, then one check just short of 4 × 15 s (a real wait of 1 ms
  // that no one ends) and one at the deadline.
  const auto rows = agents::remote_dock_stats_job(
      targets, hosts.query(), {table, clock_of({kT0, kT0 + 1s, kT0 + 61s - 1ms, kT0 + 61s}), 15s});
  // The wait begins at kT0 + 1s and may last 4 × 15 s, so it ends at kT0 + 61s. The session keeps
  // its row and merely lacks the usage.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(usage_row(rows, 1), std::nullopt);
  // Giving up does not clear the entry, because the request belongs to the run that started it.
  EXPECT_TRUE(table.entry(key)->in_flight);
}

TEST(SharedUsageJob, AnEmptyListAsksNothing) {
  RemoteUsageTable table;
  FakeHosts hosts;
  EXPECT_TRUE(agents::remote_dock_stats_job({}, hosts.query(), {table, clock_of({kT0}), 20s}).empty());
  EXPECT_TRUE(agents::remote_dock_stats_refresh_job({}, hosts.query()).empty());
  EXPECT_TRUE(hosts.asked.empty());
}

TEST(SharedUsageJob, TheRefreshAsksEverySessionWithItsOwnParameters) {
  FakeHosts hosts;
  hosts.usage_by_destination = {{"dev@box", 40}};
  hosts.failing_projects = {"/srv/p2"};
  const std::vector<RemoteStatusTarget> targets{target(1, "dev@box", 22, AgentKind::ClaudeCode),
                                                target(2, "dev@box", 22, AgentKind::ClaudeCode),
                                                target(3, "dev@box", 22, AgentKind::ClaudeCode)};
  const auto rows = agents::remote_dock_stats_refresh_job(targets, hosts.query());
  ASSERT_EQ(hosts.asked.size(), 3u);
  // The refresh takes no table, so three sessions with one key all ask for usage themselves.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(hosts.skipped(i));
  // Session 2 fails and leaves no row, and the others keep the order of the targets. A row must
  // therefore be matched by its index, not by its position.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, 1u);
  EXPECT_EQ(rows[1].first, 3u);
}

}  // namespace
}  // namespace velbrin::remote_hosts
