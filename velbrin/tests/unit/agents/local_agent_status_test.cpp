// The local agent status: which panes are watched, when the subscription polls, how readings
// merge into the per-pane status, and a poll of a real Claude Code pane's files reaching the card.

#include "agents/status/local_status_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../support/message_printer.h"
#include "agents/dock_panel.h"
#include "agents/status/local_agent_status_stream.h"
#include "agents/status/local_status_poll.h"
#include "agents/status/subscriptions.h"
#include "agents/status/watch_targets.h"
#include "app/app_update.h"
#include "app/subscriptions.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "element/probe.h"
#include "pane_table/session_token.h"
#include "panes/session_panes.h"
#include "runtime/dock_actions.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/scheduled_binding.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
using session::AgentKind;

// Drives the local agent status from target selection to the drawn dock card, against an
// application with one main window. The fixture starts panes with a live shell child, so process
// ids used for lookup are real. The tests follow the data: panes become watch targets, the dock,
// sharing and waiting inputs narrow them, a poll reads files from a temporary home, and the loaded
// message merges readings into the pane status and rebuilds the session rows. Pane fields such as
// the launch target are set by hand after the start, so they must be in place before targets are
// collected.
struct Panes {
  app::App app;
  Panes() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  }
  // The child only sleeps, so the pane has a process id whichever agent it is labelled with, while
  // no agent runs to leave files of its own. The working directory is written onto the pane record
  // after the start, so the default /work/app need not exist on disk.
  dock::PaneId start(std::optional<AgentKind> agent, std::string cwd = "/work/app") {
    auto pane = panes::start_pane_session(
        app, app, app, app, app::window_content(app),
        session::PtyCommand{.program = "/bin/sh", .args = {"-c", "sleep 30"}}, "agent", {}, agent);
    EXPECT_TRUE(pane.has_value());
    app.panes.find(*pane)->cwd = std::move(cwd);
    return *pane;
  }
  void show_dock(bool shown) {
    runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
    window.side_panel_view = shown ? runtime::SidePanelView::AgentDock : runtime::SidePanelView::Projects;
  }
  // True only if the watch list has entries and the application's subscription batch holds a row
  // with the key computed from that same list. Matching by key ties the row to these exact
  // targets, so a row for some other list does not count. With an empty list the batch is not even
  // built.
  bool polled(bool isolated) const {
    const std::vector<LocalStatusTarget> targets = local_status_watch(app, app, app, app, isolated);
    if (targets.empty()) return false;
    const std::string key = local_agent_status_stream_key(targets);
    const auto batch = app::build_subscriptions(app, {.isolated = isolated});
    return std::ranges::any_of(batch, [&](const runtime::Subscription& row) { return row.key == key; });
  }
};

// Keeps the order of the targets, so comparing two results checks the order as well as the
// membership.
std::vector<std::uint64_t> keys(const std::vector<LocalStatusTarget>& targets) {
  std::vector<std::uint64_t> out;
  for (const auto& target : targets) out.push_back(target.key);
  return out;
}

// Five panes go in and three come out: the SSH and WSL panes are left out although they carry an
// agent, and the plain shell stays although it has none.
TEST(AgentWatchTargets, LocalPanesOnlyWithTheAgentProcessAndTheCodexLaunch) {
  Panes p;
  const dock::PaneId shell = p.start(std::nullopt);
  const dock::PaneId claude = p.start(AgentKind::ClaudeCode);
  const dock::PaneId codex = p.start(AgentKind::Codex);
  const dock::PaneId ssh = p.start(AgentKind::ClaudeCode);
  const dock::PaneId wsl = p.start(AgentKind::Codex);
  // The remote targets are set on panes that were started locally, so these two still have a local
  // child; the launch target alone is what excludes them.
  p.app.panes.find(ssh)->launch_target = pane_table::launch_target::Ssh{"me@box", "/srv", std::nullopt};
  p.app.panes.find(wsl)->launch_target = pane_table::launch_target::Wsl{"Debian"};
  p.app.panes.find(codex)->launch_session_id = "rollout-1";
  // The launch time is in 100-nanosecond ticks, and the large constant is the Unix epoch on that
  // scale. The remaining 20,000 ticks are 2 milliseconds, which is the 2 in the CodexLaunch
  // expected below.
  p.app.codex_watch_table[codex] =
      agent_state::CodexBinding{remote_hosts::CodexLaunchRecord{116'444'736'000'000'000 + 20'000, {"old"}}};

  const auto targets = agent_watch_targets(p.app, p.app);
  EXPECT_EQ(keys(targets), (std::vector<std::uint64_t>{shell.value, claude.value, codex.value}));
  // A pane without an agent is listed with neither kind nor process id, even though its shell
  // child is running.
  EXPECT_EQ(targets[0].kind, std::nullopt);
  EXPECT_EQ(targets[0].pid, std::nullopt);
  EXPECT_EQ(targets[1].pid, p.app.panes.find(claude)->child->process_id());
  EXPECT_EQ(targets[1].cwd, "/work/app");
  EXPECT_EQ(targets[2].pid, p.app.panes.find(codex)->child->process_id()) << "the rollout it holds open";
  EXPECT_EQ(targets[2].codex_launch, (CodexLaunch{"rollout-1", 2, {"old"}}));
}

TEST(AgentWatchTargets, WithoutTheDockOnlySharedAndAwaitedPanesStay) {
  Panes p;
  const dock::PaneId first = p.start(AgentKind::ClaudeCode);
  const dock::PaneId shared = p.start(AgentKind::ClaudeCode);
  const dock::PaneId awaited = p.start(AgentKind::Codex);
  p.app.panes.find(shared)->share_starting = true;
  const auto all = agent_watch_targets(p.app, p.app);
  // With the dock showing, the list passes through whole. Without it, the first pane drops out,
  // the second stays because its share is starting, and the third stays only because its id is in
  // the awaited set.
  EXPECT_EQ(keys(relevant_local_targets(p.app, all, true, {})), keys(all));
  EXPECT_EQ(keys(relevant_local_targets(p.app, all, false, {awaited})),
            (std::vector<std::uint64_t>{shared.value, awaited.value}));
  (void)first;
}

// A pending input bound to the pane's session that waits for its agent.
stores::ScheduledInput awaiting(const app::App& app, dock::PaneId pane, stores::ScheduledInputState state,
                                bool wait) {
  // The index, token and tool word are all taken from the live pane, so the record refers to that
  // very session. The pane must therefore exist already, and its kind must not change afterwards
  // if the word is to keep matching.
  stores::ScheduledInput record;
  record.session_idx = pane.value;
  record.session_token = pane_table::session_token(*app.panes.find(pane));
  record.tool = std::string(pane_table::session_kind_word(app.panes.find(pane)->kind));
  record.created_at_ms = scheduled_input::unix_now_ms();
  record.state = state;
  record.wait_for_ready = wait;
  return record;
}

// Each record differs from a qualifying one in a single respect, so the expected set shows which
// condition excludes it: the third does not wait for readiness, the fourth is already sent, and
// the fifth belongs to a pane outside the window layout. Both the waiting and the scheduled state
// qualify.
TEST(AgentWatchTargets, InputsWaitingOnTheirAgentMarkTheirPane) {
  Panes p;
  std::vector<dock::PaneId> panes;
  for (int i = 0; i < 5; ++i) panes.push_back(p.start(AgentKind::ClaudeCode));
  // The loop stops at four on purpose: panes[4] gets the same scheduled, waiting record as
  // panes[1], so being in no window is the only difference between them.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(runtime::dock_as_new_tab(p.app, panes[i]));
  p.app.scheduled_inputs = {awaiting(p.app, panes[0], stores::ScheduledInputState::WaitingForAgent, true),
                            awaiting(p.app, panes[1], stores::ScheduledInputState::Scheduled, true),
                            awaiting(p.app, panes[2], stores::ScheduledInputState::Scheduled, false),
                            awaiting(p.app, panes[3], stores::ScheduledInputState::Sent, true),
                            awaiting(p.app, panes[4], stores::ScheduledInputState::Scheduled, true)};
  EXPECT_EQ(panes_awaited_by_scheduled_inputs(p.app, p.app, p.app),
            (std::set<dock::PaneId>{panes[0], panes[1]}))
      << "the last pane is in no window";
}

TEST(LocalStatusRow, PolledWhileTheDockShowsOrSomethingWaitsButNeverIsolated) {
  Panes p;
  const dock::PaneId claude = p.start(AgentKind::ClaudeCode);
  EXPECT_FALSE(p.polled(false));  // no dock, nothing shared or awaited
  p.show_dock(true);
  EXPECT_TRUE(p.polled(false));
  // The dock is still showing here, so isolation by itself is what stops the poll.
  EXPECT_FALSE(p.polled(true));
  EXPECT_FALSE(local_agent_status_row(p.app, p.app, p.app, p.app, true).has_value());
  // Hiding the dock first removes the other reason to poll, which leaves the waiting input as the
  // only one. The pane also has to be docked as a tab, since an input does not count for a pane
  // that is in no window.
  p.show_dock(false);
  ASSERT_TRUE(runtime::dock_as_new_tab(p.app, claude));
  p.app.scheduled_inputs.push_back(
      awaiting(p.app, claude, stores::ScheduledInputState::WaitingForAgent, true));
  EXPECT_EQ(keys(local_status_watch(p.app, p.app, p.app, p.app, false)),
            (std::vector<std::uint64_t>{claude.value}));
  EXPECT_TRUE(p.polled(false));
}

// Sets only the three fields that the merge cases vary. Effort, git facts and stamp stay at their
// defaults, so a test that needs them has to assign them itself.
agent_state::AgentLiveStatus reading(agent_state::TokenFigures tokens, std::optional<std::string> model,
                                     std::optional<agent_state::UsageWindows> usage) {
  agent_state::AgentLiveStatus status;
  status.tokens = tokens;
  status.model = std::move(model);
  status.usage = usage;
  return status;
}

// The account, read and previous usage all have different numbers (10/20, 55/66 and 1/2), so the
// expected value shows which source won in each case.
TEST(MergeLocalReading, KeepsWhatTheReadingLacks) {
  const agent_state::UsageWindows account{10, std::nullopt, 20, std::nullopt};
  const agent_state::UsageWindows read{55, std::nullopt, 66, std::nullopt};
  const agent_state::UsageWindows before{1, std::nullopt, 2, std::nullopt};
  agent_state::AgentLiveStatus previous = reading({true, 100, 200}, "old-model", before);
  // Effort, git facts and stamp are set on the previous status only. None of the fresh readings
  // has them, so whichever turn up in a result were carried over.
  previous.effort = "high";
  previous.git = agent_state::GitFacts{"main"};
  previous.stamp = agent_state::StatusStamp{5, 7};

  struct Case {
    const char* name;
    agent_state::AgentLiveStatus fresh;
    const agent_state::AgentLiveStatus* previous;
    std::optional<AgentKind> kind;
    std::optional<agent_state::UsageWindows> account;
    agent_state::AgentLiveStatus expected;
  };
  // Git facts and the closing fields always come from the new reading.
  agent_state::AgentLiveStatus kept_all = reading(previous.tokens, previous.model, account);
  // Built from a new reading instead of a copy of the previous status, so git facts and stamp are
  // empty here: of those three fields only the effort survives the merge.
  kept_all.effort = "high";
  agent_state::AgentLiveStatus kept_usage = kept_all;
  kept_usage.usage = before;
  // This one does start as a copy, because an OpenCode pane with a previous entry keeps everything
  // but the usage. Its figures stay at 100 of 200 although the reading says 1 and 2, and the usage
  // becomes 55/66 even though an account value is present.
  agent_state::AgentLiveStatus opencode_keeps = previous;
  opencode_keeps.usage = read;
  agent_state::AgentLiveStatus newer = reading({true, 5, 9}, "new-model", account);
  newer.effort = "high";
  const std::vector<Case> cases{
      {"empty reading keeps figures, model and effort; account usage replaces",
       reading({}, std::nullopt, read), &previous, AgentKind::ClaudeCode, account, kept_all},
      {"fresh figures and model replace", reading({true, 5, 9}, "new-model", std::nullopt), &previous,
       AgentKind::Codex, account, newer},
      {"empty account cache keeps the previous usage", reading({}, std::nullopt, read), &previous,
       AgentKind::ClaudeCode, std::nullopt, kept_usage},
      {"OpenCode keeps its own poll's facts and the read usage", reading({true, 1, 2}, "x", read), &previous,
       AgentKind::OpenCode, account, opencode_keeps},
      {"OpenCode without a previous entry takes the reading", reading({true, 1, 2}, "x", read), nullptr,
       AgentKind::OpenCode, account, reading({true, 1, 2}, "x", read)},
      {"a pane without an agent keeps the read usage", reading({}, std::nullopt, read), nullptr, std::nullopt,
       account, reading({}, std::nullopt, read)},
  };
  for (const Case& c : cases) {
    // The case name is printed on failure, since all cases share this one assertion.
    EXPECT_EQ(merge_local_reading(c.fresh, c.previous, c.kind, c.account), c.expected) << c.name;
  }
}

TEST(LocalAgentStatusLoaded, StoresTheEffortAndDropsClosedPanesAndRefreshesOnlyOnChange) {
  Panes p;
  p.show_dock(true);
  const dock::PaneId claude = p.start(AgentKind::ClaudeCode);
  UsageCache cache;
  // Key 99 belongs to no pane, as if its pane had closed while the poll was running. Its reading
  // must be dropped without creating a status entry.
  const LocalAgentStatusLoaded loaded{{{claude.value, reading({true, 10, 100}, "m", std::nullopt)},
                                       {99, reading({true, 1, 1}, "gone", std::nullopt)}},
                                      "high"};
  (void)apply_local_agent_statuses(p.app, p.app, p.app, p.app, p.app, p.app, loaded, cache);
  // The effort travels beside the per-pane readings and is stored once for the application.
  EXPECT_EQ(p.app.claude_effort_level, "high");
  EXPECT_FALSE(p.app.pane_status.contains(dock::PaneId{99}));
  ASSERT_TRUE(p.app.pane_status.contains(claude));
  EXPECT_EQ(p.app.pane_status.at(claude).tokens, (agent_state::TokenFigures{true, 10, 100}));
  // An assertion that ends the test, because the next line indexes the first row.
  ASSERT_EQ(p.app.session_rows.size(), 1u);
  EXPECT_EQ(p.app.session_rows[0].live_status.model, "m");

  // Unchanged: no rebuild (the rows are left as they were, even if stale).
  p.app.session_rows.clear();
  (void)apply_local_agent_statuses(p.app, p.app, p.app, p.app, p.app, p.app,
                                   LocalAgentStatusLoaded{{loaded.statuses[0]}, "high"}, cache);
  // Clearing the rows beforehand makes a rebuild visible: had one run, the live pane's row would
  // be back. The same reading and effort were applied again, so the list stays empty.
  EXPECT_TRUE(p.app.session_rows.empty());
  // Only the effort changed: the rows are rebuilt.
  (void)apply_local_agent_statuses(p.app, p.app, p.app, p.app, p.app, p.app,
                                   LocalAgentStatusLoaded{{loaded.statuses[0]}, std::nullopt}, cache);
  EXPECT_EQ(p.app.claude_effort_level, std::nullopt);
  EXPECT_EQ(p.app.session_rows.size(), 1u);
}

// Only the returned task is examined; its job is never run, so no files are read here.
TEST(PollLocalAgentStatus, StartsAPollOnlyWhenSomethingIsRelevant) {
  Panes p;
  p.start(AgentKind::ClaudeCode);
  EXPECT_TRUE(poll_local_agent_status(p.app, p.app, p.app, false).empty());  // no dock, nothing shared
  p.show_dock(true);
  EXPECT_TRUE(poll_local_agent_status(p.app, p.app, p.app, true).empty());  // isolated
  const runtime::Task task = poll_local_agent_status(p.app, p.app, p.app, false);
  ASSERT_EQ(task.items.size(), 1u);
  // The poll is handed over as a blocking job, not carried out inside the call.
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(task.items[0]));
}

// Creates missing parent folders, so callers can name a deep path directly. Binary mode keeps line
// ends exactly as given, and the temporary stream closes at the end of the statement, so the whole
// text is on disk before a poll reads it.
void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The status of a Claude Code pane comes from the session file its own process left: the poll
// finds it by the real child's process id, reads the transcript it names, and the card shows it.
TEST(LocalAgentStatusLoaded, ARealClaudePanesFilesReachItsCard) {
  Panes p;
  p.show_dock(true);
  const dock::PaneId claude = p.start(AgentKind::ClaudeCode, "/work/app");
  // Read from the running child because the session file below must carry this number both in its
  // name and in its content.
  const std::uint32_t pid = *p.app.panes.find(claude)->child->process_id();
  testing_support::TempFolder home;
  // First link of the chain: this file leads from the process id to the session id s-live, which
  // is the name of the transcript written next. The transcript's folder, -work-app, is the pane's
  // directory /work/app with its slashes turned into dashes.
  write(home.path() / ".claude" / "sessions" / (std::to_string(pid) + ".json"),
        R"({"pid":)" + std::to_string(pid) + R"(,"sessionId":"s-live"})");
  write(
      home.path() / ".claude" / "projects" / "-work-app" / "s-live.jsonl",
      R"({"type":"user","timestamp":"2025-01-01T00:00:00Z","message":{"role":"user","content":"ship it"}})"
      "\n"
      R"({"type":"assistant","timestamp":"2025-01-01T00:00:05Z","message":{"model":"claude-opus-4-1","usage":{"input_tokens":250000}}})"
      "\n");
  // All folders lie under the temporary home, so the result does not depend on the agent files of
  // the machine running the test.
  const LocalStatusFolders folders{home.path(), home.path() / ".claude", home.path() / ".codex", true};
  project_view::CodexRolloutRegistry registry;
  // The poll is called directly and finishes before the message is sent, so no subscription or
  // background job is involved.
  auto batch = poll_local_session_status(agent_watch_targets(p.app, p.app), {}, folders, registry);
  (void)app::app_update(p.app, LocalAgentStatusLoaded{std::move(batch.statuses), "max"}, {});

  ASSERT_TRUE(p.app.pane_status.contains(claude));
  // The transcript gives only the 250,000 input tokens; the limit of 1,000,000 is worked out by
  // the poll. Together they make the 1M and the 25% looked for on the card.
  EXPECT_EQ(p.app.pane_status.at(claude).tokens, (agent_state::TokenFigures{true, 250'000, 1'000'000}));
  ASSERT_EQ(p.app.session_rows.size(), 1u);
  const runtime::AppElement panel = agent_dock_panel(p.app, p.app, p.app, runtime::WindowId{1},
                                                     p.app.window_states.at(runtime::WindowId{1}), 300, 0);
  // The panel is laid out at the 300 width it was built for, and the texts are then searched in
  // the result.
  const element::Probe<runtime::AppMessage> probe(panel, {300, 800});
  EXPECT_FALSE(probe.find_text("Opus 4.1 · 1M · max").empty());
  EXPECT_FALSE(probe.find_text("25%").empty());  // the context meter
  EXPECT_FALSE(probe.find_text("ship it").empty());
}

// A Codex pane launched with a model shows that model from the start; config.toml's model is only
// what Codex would pick by itself, and the rollout's turn names the one in force once it runs.
TEST(LocalAgentStatusLoaded, ACodexPaneShowsItsLaunchedModelBeforeItsFirstTurn) {
  Panes p;
  p.show_dock(true);
  const dock::PaneId codex = p.start(AgentKind::Codex, "/work/app");
  // Set after the start, so the running child never sees these arguments; the model can only come
  // from the pane record.
  p.app.panes.find(codex)->launch_args = {"--model", "gpt-6.2-sol", "-c", "model_reasoning_effort=xhigh"};
  // The second pane has the same agent, directory and configuration file but no launch arguments,
  // so any difference between the two models comes from the arguments.
  const dock::PaneId plain = p.start(AgentKind::Codex, "/work/app");
  testing_support::TempFolder home;
  // No rollout is written, which leaves the launch arguments and this file as the sources of a
  // model.
  write(home.path() / ".codex" / "config.toml", "model = \"gpt-5.5\"\n");
  const LocalStatusFolders folders{home.path(), home.path() / ".claude", home.path() / ".codex", true};
  project_view::CodexRolloutRegistry registry;
  auto batch = poll_local_session_status(agent_watch_targets(p.app, p.app), {}, folders, registry);
  (void)app::app_update(p.app, LocalAgentStatusLoaded{std::move(batch.statuses), std::nullopt}, {});
  ASSERT_TRUE(p.app.pane_status.contains(codex));
  EXPECT_EQ(p.app.pane_status.at(codex).model, "gpt-6.2-sol");
  ASSERT_TRUE(p.app.pane_status.contains(plain));
  EXPECT_EQ(p.app.pane_status.at(plain).model, "gpt-5.5") << "without a launched model, Codex's own choice";
}

}  // namespace
}  // namespace velbrin::agents
