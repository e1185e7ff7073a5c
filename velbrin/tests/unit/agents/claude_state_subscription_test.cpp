// The Claude Code live state row: which panes it watches, and what a poll of real session files
// does to the application once it comes back as session signals.

#include "agents/status/claude_state_subscription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/subscriptions.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "panes/session_panes.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

// An application with one main window. The constructor opens the window first because start asks
// for that window's content when it creates a pane.
struct Panes {
  app::App app;
  Panes() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  }
  // Starts a real shell that sleeps for 30 seconds, so the pane has a live child with a process
  // id. The agent argument is just the label on the pane; no agent program runs here.
  dock::PaneId start(std::optional<session::AgentKind> agent) {
    auto pane = panes::start_pane_session(
        app, app, app, app, app::window_content(app),
        session::PtyCommand{.program = "/bin/sh", .args = {"-c", "sleep 30"}}, "agent", {}, agent);
    EXPECT_TRUE(pane.has_value());
    return *pane;
  }
  // Checks nothing on the way, so the pane must be one that start returned and that is still in
  // the table.
  std::uint32_t pid(dock::PaneId pane) const { return *app.panes.find(pane)->child->process_id(); }
  // The stream key is built from the panes being watched at this moment, so the answer is for the
  // current pane list; call it after the panes are started.
  bool watched(bool isolated) const {
    const std::string key = claude_sessions_stream_key(claude_session_watches(app));
    const auto batch = app::build_subscriptions(app, {.isolated = isolated});
    return std::any_of(batch.begin(), batch.end(),
                       [&](const runtime::Subscription& row) { return row.key == key; });
  }
};

TEST(ClaudeLiveStateRow, WatchesOnlyClaudeCodePanesAndNotInAnIsolatedSession) {
  Panes p;
  p.start(std::nullopt);
  p.start(session::AgentKind::Codex);
  // A plain pane and a Codex pane give an empty watch list, and with nothing to watch the row is
  // absent altogether.
  EXPECT_TRUE(claude_session_watches(p.app).empty());
  EXPECT_FALSE(claude_live_state_row(p.app, false).has_value());

  const dock::PaneId claude = p.start(session::AgentKind::ClaudeCode);
  // A watch pairs the pane id with the process id of the pane's child, which is what later leads
  // to the session file.
  const std::vector<ClaudeSessionWatch> expected{{claude.value, p.pid(claude)}};
  EXPECT_EQ(claude_session_watches(p.app), expected);
  EXPECT_TRUE(p.watched(false));
  EXPECT_FALSE(p.watched(true));
}

// Only a Claude Code process on this machine has its session file here: a pane that reaches its
// agent on a host, or in WSL, runs the client that reaches it, whose process names no session.
TEST(ClaudeLiveStateRow, WatchesOnlyClaudeCodeThatRunsOnThisMachine) {
  struct Case {
    const char* name;
    // A pane with no target at all counts as local, the same as one marked Local.
    std::optional<pane_table::LaunchTarget> where;
    bool watched;
  };
  const std::vector<Case> cases = {
      {"no place", std::nullopt, true},
      {"this machine", pane_table::launch_target::Local{}, true},
      {"an SSH host", pane_table::launch_target::Ssh{"ann@box", "/srv/app", std::nullopt}, false},
      {"WSL", pane_table::launch_target::Wsl{"Debian"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panes p;
    const dock::PaneId claude = p.start(session::AgentKind::ClaudeCode);
    // The target is replaced after the start, so each case has the same local shell as its child
    // and only the target can change the outcome.
    p.app.panes.find(claude)->launch_target = c.where;
    EXPECT_EQ(claude_session_watches(p.app).size(), c.watched ? 1u : 0u);
    EXPECT_EQ(claude_live_state_row(p.app, false).has_value(), c.watched);
  }
}

TEST(ClaudeLiveStateRow, StatesBecomeSignalsAndAnUnknownWordCarriesNoState) {
  // The row for pane 7 survives with its state emptied: an unknown word must still reach the
  // application, since that is how an earlier state gets cleared.
  const runtime::AppMessage message = claude_session_signals(
      {{4, "s-1", kClaudeWaiting, "named"}, {7, std::nullopt, kClaudeUnknown, std::nullopt}});
  const ClaudeSessionFilesLoaded expected{
      {{"s-1", 4, kClaudeWaiting, "named"}, {std::nullopt, 7, std::nullopt, std::nullopt}}};
  EXPECT_EQ(message, runtime::AppMessage(expected));
}

TEST(ClaudeLiveStateRow, APolledSessionFileSetsThePanesActivity) {
  Panes p;
  const dock::PaneId claude = p.start(session::AgentKind::ClaudeCode);
  testing_support::TempFolder config;
  std::filesystem::create_directory(config.path() / "sessions");
  // The file is found by process id, so a child with id 4321 is read from sessions/4321.json.
  const auto file = config.path() / "sessions" / (std::to_string(p.pid(claude)) + ".json");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the first poll.
  std::ofstream(file) << R"({"sessionId":"s-1","pid":)" << p.pid(claude) << R"(,"status":"busy"})";

  // Runs the whole path by hand: the watch list selects the files, the job reads them, the signals
  // carry the states, and app_update applies them to the pane.
  const auto poll = [&] {
    app::app_update(
        p.app, claude_session_signals(claude_live_state_job(claude_session_watches(p.app), config.path())),
        {});
  };
  const auto attention = [&]() -> std::optional<std::uint16_t> {
    const auto found = p.app.attention_states.find(claude);
    if (found == p.app.attention_states.end()) return std::nullopt;
    return found->second.code;
  };
  poll();
  ASSERT_TRUE(p.app.claude_activity.contains(claude));
  EXPECT_EQ(p.app.claude_activity.at(claude), agent_state::ClaudeActivity::Busy);
  EXPECT_EQ(attention(), agent_state::attention_code::kWorking);

  // Opening the file again truncates it, so this replaces the busy record. The text has no pid
  // this time and the state is still taken.
  std::ofstream(file) << R"({"sessionId":"s-1","status":"waiting"})";
  poll();
  EXPECT_EQ(attention(), agent_state::attention_code::kNeedsAttention);

  // A file whose word is not one of the three clears it again.
  std::ofstream(file) << R"({"sessionId":"s-1","status":"Busy"})";
  // "Busy" with a capital is not the word "busy", so the activity entry is removed; it does not
  // keep the earlier waiting state.
  poll();
  EXPECT_FALSE(p.app.claude_activity.contains(claude));
}

}  // namespace
}  // namespace velbrin::agents
