// A local Claude Code agent whose last turn failed starts another while the Agent Dock is hidden:
// the poll that would renew its failure stamp has stopped, and the agent's own newer word must
// win, in the status bar and in the question before closing its tab.

#include <gtest/gtest.h>

#include <chrono>

#include "agents/launcher/launches.h"
#include "agents/status/agent_status_stream.h"
#include "agents/status/messages.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app/window_view.h"
#include "panes/dock_requests.h"
#include "panes/session_panes.h"
#include "project_view/agent_failure.h"
#include "runtime/dock_actions.h"
#include "workspace/dock_messages.h"

namespace velbrin::agents {
namespace {

constexpr runtime::WindowId kWindow{1};

struct Desk {
  app::App app;
  app::UpdateContext context;
  dock::PaneId pane;

  Desk() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    window().side_panel_view = runtime::SidePanelView::Projects;
    const auto started =
        panes::start_pane_session(app, app, app, app, app::window_content(app),
                                  session::PtyCommand{.program = "/bin/sh", .args = {"-c", "sleep 60"}},
                                  "agent", {}, session::AgentKind::ClaudeCode);
    EXPECT_TRUE(started.has_value());
    pane = *started;
    EXPECT_TRUE(runtime::dock_as_new_tab(app, pane));
  }
  runtime::WindowState& window() { return app.window_states.at(kWindow); }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }

  // A local status poll whose transcript ends in a failed turn at `at_ms`.
  void failed_turn_polled(std::int64_t at_ms) {
    agent_state::AgentLiveStatus status;
    status.stamp = {static_cast<std::uint64_t>(at_ms),
                    static_cast<std::uint16_t>(project_view::AgentFailureClass::Other)};
    send(LocalAgentStatusLoaded{{{pane.value, status}}, std::nullopt, {}, next_remote_status_sequence()});
  }
  // Claude Code's own session file, read a moment ago.
  void claude_says(std::uint8_t state) {
    send(ClaudeSessionFilesLoaded{
        {{"7c9e6679-7425-40de-944b-e07fc1f90ae7", pane.value, state, std::nullopt}}});
  }
  std::uint16_t shown() const { return app.attention_states.at(pane).code; }
  ui_text::StatusBarCounts counts() { return app::window_status_counts(app, app, app, app, window()); }
  bool close_asks() {
    send(panes::CloseTab{kWindow, *window().dock.focused, 0});
    const bool asked = app.pane_close_question && app.pane_close_question->pane == pane;
    if (asked) send(workspace::PaneCloseAnswered{false});
    return asked;
  }
};

constexpr std::uint8_t kBusy = 0;
constexpr std::uint8_t kQuiet = 2;

TEST(ClaudeTurnAfterFailure, ATurnBegunAfterTheFailureIsShownWorkingAndAFailureAfterItStands) {
  Desk desk;
  desk.claude_says(kQuiet);
  desk.failed_turn_polled(unix_time_ms() - 60'000);
  const std::uint16_t failed = desk.shown();
  EXPECT_EQ(failed, static_cast<std::uint16_t>(project_view::AgentFailureClass::Other))
      << "the failed turn is not shown";
  EXPECT_EQ(desk.counts().running, 0u);

  desk.claude_says(kBusy);
  EXPECT_EQ(desk.shown(), agent_state::attention_code::kWorking)
      << "the older failure outranked the busy turn";
  EXPECT_EQ(desk.counts().running, 1u);
  EXPECT_TRUE(desk.close_asks()) << "closing the working agent's tab asked nothing";

  // This turn fails as well: its stamp is no older than the turn's start, and stands.
  desk.failed_turn_polled(unix_time_ms());
  EXPECT_EQ(desk.shown(), failed);
  EXPECT_EQ(desk.counts().running, 0u);
}

}  // namespace
}  // namespace velbrin::agents
