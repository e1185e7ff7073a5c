// The remote dock statistics poll as the application runs it: which SSH panes it watches, when
// its subscription runs, and which results are taken.

#include "agents/status/remote_dock_stats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/message_printer.h"
#include "agents/status/status_merge.h"
#include "agents/status/subscriptions.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "panes/session_panes.h"

namespace velbrin::agents {
namespace {

using session::AgentKind;

struct Panes {
  app::App app;
  Panes() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  }
  dock::PaneId start(std::optional<AgentKind> agent, std::optional<pane_table::LaunchTarget> target) {
    auto pane = panes::start_pane_session(
        app, app, app, app, app::window_content(app),
        session::PtyCommand{.program = "/bin/sh", .args = {"-c", "sleep 30"}}, "agent", {}, agent);
    EXPECT_TRUE(pane.has_value());
    app.panes.find(*pane)->launch_target = std::move(target);
    return *pane;
  }
  void show_dock() {
    app.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;
  }
  void send(runtime::AppMessage message, bool isolated = false) {
    (void)app::app_update(app, std::move(message), {.isolated = isolated});
  }
};

const pane_table::launch_target::Ssh kBox{"me@box", "/srv/app", 2222};

TEST(RemoteWatchTargets, SshPanesWithTheirAgentsParameters) {
  Panes p;
  p.start(AgentKind::ClaudeCode, std::nullopt);
  const dock::PaneId codex = p.start(AgentKind::Codex, kBox);
  const dock::PaneId opencode = p.start(AgentKind::OpenCode, kBox);
  p.app.panes.find(codex)->launch_session_id = "rollout-1";
  p.app.codex_watch_table[codex] = agent_state::CodexBinding{
      remote_hosts::CodexLaunchRecord{116'444'736'000'000'000 + 50'000, {"b", "a"}}};
  p.app.panes.find(opencode)->created_at =
      std::chrono::system_clock::time_point(std::chrono::milliseconds(1500));

  const auto targets = remote_watch_targets(p.app, p.app);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].session_index, codex.value);
  EXPECT_EQ(targets[0].destination, "me@box");
  EXPECT_EQ(targets[0].port, 2222);
  EXPECT_EQ(targets[0].project_path, "/srv/app");
  EXPECT_EQ(targets[0].session_id, "rollout-1");
  using Params = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(targets[0].parameters,
            (Params{{"codex_baseline_ids", "a,b"}, {"codex_not_before_ms", "5"}, {"tool", "codex"}}));
  EXPECT_EQ(targets[1].parameters, (Params{{"opencode_not_before_ms", "1500"}, {"tool", "opencode"}}));

  const agent_state::DockStatsWatchList list = dock_stats_watch_list({targets, 7});
  EXPECT_EQ(list.generation, 7u);
  EXPECT_EQ(list.targets[0].host, (projects::target::Ssh{"box", "me", 2222}));
  EXPECT_EQ(list.targets[1].session_id, std::nullopt);
}

TEST(RemoteAgentStatusRow, OnlyWhileTheDockShowsOrAPaneIsShared) {
  Panes p;
  const dock::PaneId pane = p.start(AgentKind::ClaudeCode, kBox);
  EXPECT_FALSE(remote_agent_status_row(p.app, p.app, p.app, false).has_value());
  p.app.panes.find(pane)->share_starting = true;
  EXPECT_TRUE(remote_agent_status_row(p.app, p.app, p.app, false).has_value());
  EXPECT_FALSE(remote_agent_status_row(p.app, p.app, p.app, true).has_value());
  p.app.panes.find(pane)->share_starting = false;
  p.show_dock();
  EXPECT_TRUE(remote_agent_status_row(p.app, p.app, p.app, false).has_value());
}

TEST(RefreshRemoteDockStats, AdvancesTheGenerationOnlyWithSomethingToWatch) {
  Panes p;
  p.show_dock();
  p.send(RefreshRemoteDockStats{});
  EXPECT_EQ(p.app.dock_stats_generation, 0u);  // nothing on an SSH host
  p.start(AgentKind::ClaudeCode, kBox);
  p.send(RefreshRemoteDockStats{}, true);
  EXPECT_EQ(p.app.dock_stats_generation, 0u);  // isolated
  p.send(RefreshRemoteDockStats{});
  EXPECT_EQ(p.app.dock_stats_generation, 1u);
}

TEST(RefreshRemoteDockStats, ARefreshWhileTheRestartedPollHasNotReportedStartsNoSecondPoll) {
  Panes p;
  p.show_dock();
  p.start(AgentKind::ClaudeCode, kBox);
  p.send(RefreshRemoteDockStats{});
  ASSERT_EQ(p.app.dock_stats_generation, 1u);
  p.send(RefreshRemoteDockStats{});
  EXPECT_EQ(p.app.dock_stats_generation, 1u) << "the poll for this watch still runs";

  // Its report ends the poll; the next refresh restarts it.
  const agent_state::DockStatsWatchList polled =
      dock_stats_watch_list(remote_agent_watch(p.app, p.app, true));
  p.send(RemoteDockStatsLoaded{polled, {}, next_remote_status_sequence()});
  p.send(RefreshRemoteDockStats{});
  EXPECT_EQ(p.app.dock_stats_generation, 2u);

  // A pane that joins the watch is polled at once, report or not.
  p.start(AgentKind::Codex, kBox);
  p.send(RefreshRemoteDockStats{});
  EXPECT_EQ(p.app.dock_stats_generation, 3u);
}

agent_state::AgentLiveStatus status(std::uint64_t used, std::optional<std::string> model) {
  agent_state::AgentLiveStatus live;
  live.tokens = agent_state::TokenFigures{true, used, 200'000};
  live.model = std::move(model);
  return live;
}

TEST(RemoteDockStatsLoaded, TakesOnlyNewerPollsOfTheCurrentWatch) {
  Panes p;
  p.show_dock();
  const dock::PaneId pane = p.start(AgentKind::ClaudeCode, kBox);
  const agent_state::DockStatsWatchList watch = dock_stats_watch_list(remote_agent_watch(p.app, p.app, true));
  const auto used = [&]() -> std::optional<std::uint64_t> {
    const auto found = p.app.pane_status.find(pane);
    if (found == p.app.pane_status.end()) return std::nullopt;
    return found->second.tokens.used;
  };

  p.send(RemoteDockStatsLoaded{watch, {{pane.value, status(10, "m")}}, 5});
  EXPECT_EQ(used(), 10u);
  ASSERT_EQ(p.app.session_rows.size(), 1u);
  EXPECT_EQ(p.app.session_rows[0].live_status.tokens.used, 10u);

  struct Case {
    const char* name;
    agent_state::DockStatsWatchList watch;
    std::uint64_t sequence;
  };
  agent_state::DockStatsWatchList older_generation = watch;
  older_generation.generation = 99;
  agent_state::DockStatsWatchList other_folder = watch;
  other_folder.targets[0].folder = "/elsewhere";
  for (const Case& c : std::vector<Case>{{"same sequence", watch, 5},
                                         {"older sequence", watch, 4},
                                         {"another generation", older_generation, 9},
                                         {"another watch", other_folder, 9}}) {
    p.send(RemoteDockStatsLoaded{c.watch, {{pane.value, status(77, std::nullopt)}}, c.sequence});
    EXPECT_EQ(used(), 10u) << c.name;
  }
  // A newer reading without a model keeps the one known.
  p.send(RemoteDockStatsLoaded{watch, {{pane.value, status(20, std::nullopt)}}, 6});
  EXPECT_EQ(used(), 20u);
  EXPECT_EQ(p.app.pane_status.at(pane).model, "m");
  EXPECT_EQ(p.app.dock_stats_seq, 6u);
}

TEST(RemoteDockStats, HelperAnswersBecomeLiveStatus) {
  remote::RemoteLiveStatus answer;
  answer.tokens = std::pair<std::uint64_t, std::uint64_t>{1000, 2000};
  answer.usage = remote::RemoteUsage{1'700'000'000, std::nullopt, 12.5f, std::nullopt};
  answer.git = helper_wire::GitInfoWire{
      .branch = "main", .insertions = 3, .worktree = helper_wire::WorktreeInfoWire{"wt", "repo"}};
  answer.activity = remote::RemoteActivity{"title", "task", "action"};
  answer.model = "gpt-5";
  answer.last_activity_ms = 42;
  const agent_state::AgentLiveStatus live = app_live_status(answer);
  EXPECT_EQ(live.tokens, (agent_state::TokenFigures{true, 1000, 2000}));
  EXPECT_EQ(live.usage, (agent_state::UsageWindows{12.5, 1'700'000'000'000, 0, std::nullopt}));
  ASSERT_TRUE(live.git);
  EXPECT_EQ(live.git->insertions, 3u);
  EXPECT_EQ(live.git->worktree_repo, "repo");
  EXPECT_EQ(live.activity, (agent_state::SessionActivity{"title", "task", "action"}));
  EXPECT_EQ(live.model, "gpt-5");
  EXPECT_EQ(live.stamp.value, 42u);
}

TEST(CodexDockStats, OnlyCodexPanesOnSshHostsStillWithoutFigures) {
  Panes p;
  const dock::PaneId bare = p.start(AgentKind::Codex, kBox);
  const dock::PaneId zero = p.start(AgentKind::Codex, kBox);
  const dock::PaneId counted = p.start(AgentKind::Codex, kBox);
  p.start(AgentKind::ClaudeCode, kBox);
  p.start(AgentKind::Codex, std::nullopt);
  p.app.pane_status[zero] = status(0, std::nullopt);
  p.app.pane_status[counted] = status(5, std::nullopt);
  const auto targets = codex_dock_stats_targets(p.app, p.app);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].session_index, bare.value);
  EXPECT_EQ(targets[1].session_index, zero.value);
  using Params = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(targets[0].parameters, (Params{{"skip_subscription", "1"}, {"tool", "codex"}}));
}

TEST(CodexDockStats, OneRequestAtATimeAndOnlyCurrentTargetsAreMerged) {
  Panes p;
  p.show_dock();
  const dock::PaneId codex = p.start(AgentKind::Codex, kBox);
  const dock::PaneId moved = p.start(AgentKind::Codex, kBox);
  const runtime::Task first = poll_codex_dock_stats(p.app, p.app);
  ASSERT_EQ(first.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(first.items[0]));
  EXPECT_TRUE(p.app.codex_dock_stats_in_flight);
  EXPECT_TRUE(poll_codex_dock_stats(p.app, p.app).empty());

  const std::vector<agent_state::DockStatsTarget> polled =
      dock_stats_watch_list({codex_dock_stats_targets(p.app, p.app), 0}).targets;
  p.app.panes.find(moved)->launch_target = pane_table::launch_target::Ssh{"me@other", "/srv/app", 2222};
  p.send(CodexDockStatsLoaded{polled, {{codex.value, status(9, "gpt-5")}, {moved.value, status(9, "x")}}, 3});
  EXPECT_FALSE(p.app.codex_dock_stats_in_flight);
  ASSERT_TRUE(p.app.pane_status.contains(codex));
  EXPECT_EQ(p.app.pane_status.at(codex).tokens.used, 9u);
  EXPECT_FALSE(p.app.pane_status.contains(moved));  // its host changed since the request
  ASSERT_FALSE(p.app.session_rows.empty());

  // An answer none of whose targets still match still ends the request.
  p.app.codex_dock_stats_in_flight = true;
  p.send(CodexDockStatsLoaded{{polled[1]}, {{moved.value, status(9, "x")}}, 4});
  EXPECT_FALSE(p.app.codex_dock_stats_in_flight);
  EXPECT_FALSE(p.app.pane_status.contains(moved));
}

agent_state::AgentLiveStatus codex_answer(std::uint64_t used, std::string rollout, std::uint64_t size) {
  agent_state::AgentLiveStatus live = status(used, std::nullopt);
  live.session_ref = agent_state::SessionRef{std::move(rollout), size};
  return live;
}

TEST(MergeRemoteDockAnswers, AnOlderPollNeverOverwritesWhatANewerOneFoundForThePane) {
  Panes p;
  const dock::PaneId codex = p.start(AgentKind::Codex, kBox);
  p.app.codex_watch_table[codex] = agent_state::CodexBinding{};
  const std::set<dock::PaneId> polled{codex};
  const auto merge = [&](std::uint64_t seq, agent_state::AgentLiveStatus answer, bool force) {
    return merge_remote_dock_answers(p.app, p.app, {{codex.value, std::move(answer)}}, polled, seq, force);
  };

  EXPECT_TRUE(merge(10, codex_answer(9, "r-new", 50), false));
  EXPECT_EQ(p.app.status_seq.at(codex), 10u);
  EXPECT_EQ(p.app.codex_watch_table.at(codex).seen_id, "r-new");

  EXPECT_FALSE(merge(8, codex_answer(3, "r-old", 80), false)) << "an older one-shot answer is dropped";
  EXPECT_FALSE(merge(10, codex_answer(3, "r-old", 80), false)) << "so is the same poll again";
  EXPECT_EQ(p.app.pane_status.at(codex).tokens.used, 9u);

  // The periodic poll's figures are merged all the same, but the session stays the newer one's.
  EXPECT_TRUE(merge(9, codex_answer(4, "r-old", 80), true));
  EXPECT_EQ(p.app.pane_status.at(codex).tokens.used, 4u);
  ASSERT_TRUE(p.app.pane_status.at(codex).session_ref);
  EXPECT_EQ(p.app.pane_status.at(codex).session_ref->session_id, "r-new");
  EXPECT_EQ(p.app.codex_watch_table.at(codex).seen_id, "r-new") << "the binding is not advanced";
  EXPECT_EQ(p.app.status_seq.at(codex), 10u);

  EXPECT_TRUE(merge(11, codex_answer(12, "r-new", 60), true));
  EXPECT_EQ(p.app.codex_watch_table.at(codex).bound_id, "r-new") << "a fresh answer that grew binds";
  EXPECT_EQ(p.app.status_seq.at(codex), 11u);
}

TEST(ClaimStatusSeq, OnlyALargerSequenceNumberIsFresh) {
  std::unordered_map<dock::PaneId, std::uint64_t> seqs;
  const dock::PaneId pane{2};
  EXPECT_FALSE(claim_status_seq(seqs, pane, 0)) << "a pane without one has seen 0";
  EXPECT_TRUE(claim_status_seq(seqs, pane, 5));
  EXPECT_FALSE(claim_status_seq(seqs, pane, 5));
  EXPECT_FALSE(claim_status_seq(seqs, pane, 4));
  EXPECT_TRUE(claim_status_seq(seqs, pane, 6));
  EXPECT_TRUE(claim_status_seq(seqs, dock::PaneId{3}, 1)) << "each pane counts on its own";
  EXPECT_EQ(seqs.at(pane), 6u);
}

}  // namespace
}  // namespace velbrin::agents
