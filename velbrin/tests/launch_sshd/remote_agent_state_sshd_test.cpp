// A Claude Code agent started at a folder on an SSH host, through the real SSH client and a
// private OpenSSH server on a loopback port: the state the host's agent writes for itself is what
// the dock counts and what closing its tab asks about.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "../streams/stream_channel.h"
#include "../support/blocking_jobs.h"
#include "agent_state/attention_state.h"
#include "agents/status/remote_session_status.h"
#include "app/app_update.h"
#include "app/subscriptions.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app/window_view.h"
#include "panes/dock_requests.h"
#include "panes/session_panes.h"
#include "runtime/dock_actions.h"
#include "testing/eventually.h"
#include "testing/loopback_sshd.h"
#include "testing/silent_host.h"
#include "testing/temp_folder.h"
#include "workspace/dock_messages.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
using testing_support::eventually;
using testing_support::kSshHostAlias;

// Writes its own session file as the host's Claude Code does, busy, and prints nothing that looks
// like work: what the dock shows can come only from that file.
constexpr char kStandInClaude[] =
    "#!/bin/sh\n"
    "mkdir -p \"$HOME/.claude/sessions\"\n"
    "printf '{\"sessionId\":\"7c9e6679-7425-40de-944b-e07fc1f90ae7\",\"pid\":%s,\"cwd\":\"%s\","
    "\"status\":\"busy\"}\\n' \"$$\" \"$PWD\" > \"$HOME/.claude/sessions/$$.json\"\n"
    "echo ready\n"
    "exec cat\n";

class RemoteAgentState : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = std::make_unique<testing_support::LoopbackSshd>();
    ASSERT_TRUE(sshd_->running());
    sshd_->use_client();
    const fs::path claude = bin_.path() / "claude";
    std::ofstream(claude) << kStandInClaude;
    ::chmod(claude.c_str(), 0755);
    std::ofstream(sshd_->home() / ".bash_profile") << "export PATH=" << bin_.path().string() << ":$PATH\n";
    app::handle_window_opened(
        app_, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app_, runtime::WindowId{1});
    window().side_panel_view = runtime::SidePanelView::AgentDock;
    app_.recent_location_store = data_.path() / "recent_locations.json";
    app_.recent_launch_store = data_.path() / "recent_sessions.json";
  }

  runtime::WindowState& window() { return app_.window_states.at(runtime::WindowId{1}); }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app_, std::move(message), context_);
  }
  void poll() { test_support::settle(app_, send(PollRemoteSessionStatus{}), context_); }
  // The session file the host's agent wrote, once it has.
  std::optional<fs::path> session_file() const {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(sshd_->home() / ".claude/sessions", error))
      return entry.path();
    return std::nullopt;
  }
  ui_text::StatusBarCounts counts() { return app::window_status_counts(app_, app_, app_, app_, window()); }
  void close_tab() { send(panes::CloseTab{runtime::WindowId{1}, *window().dock.focused, 0}); }
  bool shown_working(dock::PaneId pane) const {
    const auto state = app_.attention_states.find(pane);
    return state != app_.attention_states.end() &&
           state->second.code == agent_state::attention_code::kWorking;
  }
  // Starts the agent on the host and waits until its pane is shown working; its session file.
  std::optional<fs::path> start_busy_agent() {
    send(LaunchAgentInFolder{remote_folder_.path().string(),
                             projects::target::Ssh{kSshHostAlias, "", std::nullopt},
                             session::AgentKind::ClaudeCode});
    if (app_.panes.live_count() != 1) return std::nullopt;
    const dock::PaneId pane = app_.panes.live_panes().front();
    std::optional<fs::path> written;
    if (!eventually([&] { return (written = session_file()).has_value(); }, std::chrono::seconds(20)))
      return std::nullopt;
    if (!eventually(
            [&] {
              poll();
              return shown_working(pane);
            },
            std::chrono::seconds(20)))
      return std::nullopt;
    return written;
  }
  // After `then`, the busy agent's pane is soon neither counted running nor asked about.
  void expect_working_reading_dropped(const std::function<void(const fs::path&)>& then) {
    const std::optional<fs::path> written = start_busy_agent();
    ASSERT_TRUE(written) << "the busy agent on the host is not shown working";
    const dock::PaneId pane = app_.panes.live_panes().front();
    ASSERT_EQ(counts().running, 1u);
    then(*written);
    EXPECT_TRUE(eventually(
        [&] {
          poll();
          return !shown_working(pane);
        },
        std::chrono::seconds(20)));
    ASSERT_FALSE(app_.panes.find(pane)->exited->load()) << "the agent's connection ended";
    EXPECT_EQ(counts().running, 0u);
    EXPECT_EQ(counts().idle, 1u);
    close_tab();
    EXPECT_FALSE(app_.pane_close_question) << "closing its tab asked about a turn that is over";
    EXPECT_FALSE(window().dock.find_pane(pane));
  }
  // An agent pane on another host, whose own program stays here.
  dock::PaneId pane_on(const std::string& destination, std::uint16_t port, session::AgentKind agent) {
    const auto pane = panes::start_pane_session(
        app_, app_, app_, app_, app::window_content(app_),
        session::PtyCommand{.program = "/bin/sh", .args = {"-c", "sleep 60"}}, "agent", {}, agent);
    EXPECT_TRUE(pane.has_value());
    pane_table::PaneSession& session = *app_.panes.find(*pane);
    session.cwd = remote_folder_.path().string();
    session.launch_target = pane_table::launch_target::Ssh{destination, session.cwd.value(), port};
    EXPECT_TRUE(runtime::dock_as_new_tab(app_, *pane));
    return *pane;
  }
  static void end_turn(const fs::path& written) {
    std::string record;
    {
      std::ifstream in(written);
      std::getline(in, record);
    }
    record.replace(record.find("\"busy\""), 6, "\"idle\"");
    std::ofstream(written, std::ios::trunc) << record << "\n";
  }

  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  testing_support::TempFolder bin_;
  testing_support::TempFolder remote_folder_;
  testing_support::TempFolder data_;
  app::App app_;
  app::UpdateContext context_;
};

TEST_F(RemoteAgentState, ABusyAgentOnTheHostCountsAsRunningAndItsTabAsksBeforeClosing) {
  send(LaunchAgentInFolder{remote_folder_.path().string(),
                           projects::target::Ssh{kSshHostAlias, "", std::nullopt},
                           session::AgentKind::ClaudeCode});
  ASSERT_EQ(app_.panes.live_count(), 1u);
  const dock::PaneId pane = app_.panes.live_panes().front();
  std::optional<fs::path> written;
  ASSERT_TRUE(eventually([&] { return (written = session_file()).has_value(); }, std::chrono::seconds(20)))
      << "the agent did not start on the host";

  // The host's shell told its process before the agent took it over; the poll asks for it.
  ASSERT_TRUE(eventually(
      [&] {
        poll();
        const auto state = app_.attention_states.find(pane);
        return state != app_.attention_states.end() &&
               state->second.code == agent_state::attention_code::kWorking;
      },
      std::chrono::seconds(20)))
      << "the busy agent on the host is not shown working";
  EXPECT_EQ(counts().running, 1u);
  EXPECT_EQ(counts().idle, 0u);
  close_tab();
  ASSERT_TRUE(app_.pane_close_question) << "its tab closed without asking";
  EXPECT_EQ(app_.pane_close_question->pane, pane);
  EXPECT_EQ(app_.pane_close_question->program, "Claude Code");
  send(workspace::PaneCloseAnswered{false});

  // Its turn ends: the host's file says so, and the tab closes without a question.
  std::string record;
  {
    std::ifstream in(*written);
    std::getline(in, record);
  }
  record.replace(record.find("\"busy\""), 6, "\"idle\"");
  std::ofstream(*written, std::ios::trunc) << record << "\n";
  ASSERT_TRUE(eventually(
      [&] {
        poll();
        return counts().idle == 1;
      },
      std::chrono::seconds(20)));
  EXPECT_EQ(counts().running, 0u);
  close_tab();
  EXPECT_FALSE(app_.pane_close_question);
  EXPECT_FALSE(window().dock.find_pane(pane)) << "its tab is still open";
}

// A reading that nothing refreshes is not shown as current: neither the turn that ended while the
// dock was hidden nor the last answer of a host that no longer answers keeps the tab "running".
TEST_F(RemoteAgentState, ATurnThatEndsWhileTheDockIsHiddenIsNoLongerCounted) {
  expect_working_reading_dropped([this](const fs::path& written) {
    window().side_panel_view = runtime::SidePanelView::Projects;
    end_turn(written);
  });
}

TEST_F(RemoteAgentState, AHostThatStopsAnsweringLeavesNoWorkingReading) {
  expect_working_reading_dropped([this](const fs::path&) { sshd_->stop(); });
}

// A login that fails once (here the client refuses the host's key for one poll) is a dropped
// connection, not the end of the turn: the reading stands through one missed poll, and goes at the
// second in a row.
TEST_F(RemoteAgentState, OneFailedLoginKeepsTheWorkingReadingAndTheSecondInARowDropsIt) {
  ASSERT_TRUE(start_busy_agent()) << "the busy agent on the host is not shown working";
  const dock::PaneId pane = app_.panes.live_panes().front();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first miss" : "a miss after the host answered again");
    sshd_->distrust_host_key();
    poll();
    EXPECT_TRUE(shown_working(pane));
    EXPECT_EQ(counts().running, 1u);
    sshd_->trust_host_key();
    poll();
    EXPECT_TRUE(shown_working(pane));
  }
  sshd_->distrust_host_key();
  poll();
  poll();
  EXPECT_FALSE(shown_working(pane)) << "two misses in a row kept the reading";
  EXPECT_EQ(counts().running, 0u);
}

// The host status loops run as the program runs its subscriptions, each on its own thread; a
// second host takes every status login and never answers it.
TEST_F(RemoteAgentState, AHostThatNeverAnswersHoldsBackOnlyItsOwnPanes) {
  std::vector<std::unique_ptr<testing::StreamChannel>> channels;
  std::vector<std::unique_ptr<testing::RunningStream>> loops;
  testing_support::SilentHost silent;
  send(LaunchAgentInFolder{remote_folder_.path().string(),
                           projects::target::Ssh{kSshHostAlias, "", std::nullopt},
                           session::AgentKind::ClaudeCode});
  ASSERT_EQ(app_.panes.live_count(), 1u);
  const dock::PaneId answering = app_.panes.live_panes().front();
  ASSERT_TRUE(eventually([&] { return session_file().has_value(); }, std::chrono::seconds(20)))
      << "the agent did not start on the host";
  ASSERT_TRUE(eventually([&] { return !session_status_job(app_, app_).claude_targets.empty(); },
                         std::chrono::seconds(20)))
      << "the host's shell did not announce the agent's process";
  pane_on("127.0.0.1", silent.port(), session::AgentKind::Codex);

  for (runtime::Subscription& row : app::build_subscriptions(app_, {})) {
    if (!row.key.starts_with("poll/remote-session-status")) continue;
    channels.push_back(std::make_unique<testing::StreamChannel>());
    loops.push_back(std::make_unique<testing::RunningStream>(std::get<runtime::StreamRecipe>(row.recipe).body,
                                                             *channels.back()));
  }
  std::size_t given_up_when_shown = 0;
  EXPECT_TRUE(eventually(
      [&] {
        for (auto& channel : channels) {
          if (std::optional<runtime::AppMessage> message = channel->take(std::chrono::milliseconds(20)))
            send(std::move(*message));
        }
        given_up_when_shown = silent.given_up();
        return shown_working(answering);
      },
      std::chrono::seconds(40)))
      << "the answering host's busy agent is not shown working";
  EXPECT_EQ(given_up_when_shown, 0u) << "its reading waited until a login to the silent host gave up";
  EXPECT_GE(silent.asked(), 1u) << "the silent host was not asked";
  EXPECT_EQ(counts().running, 1u);
  silent.hang_up();
  loops.clear();
}

}  // namespace
}  // namespace velbrin::agents
