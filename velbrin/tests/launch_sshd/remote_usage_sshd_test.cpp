// The remote status stream's poll against a private OpenSSH server on a loopback port: the
// host's helper reports the agent account's usage windows, asked once for all sessions of the
// host, and the live status of an OpenCode session from OpenCode's store on the host.

#include <gtest/gtest.h>

#include <fstream>

#include "../support/blocking_jobs.h"
#include "../support/deployed_helper.h"
#include "agents/status/dock_stats_job.h"
#include "agents/status/remote_dock_stats.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "remote_hosts/helper_wiring.h"
#include "testing/http_stub_server.h"
#include "testing/loopback_sshd.h"
#include "testing/opencode_store_fixture.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
using session::AgentKind;
using testing_support::kSshHostAlias;

class RemoteUsageOverSsh : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = testing_support::start_test_host_with_helper(VELBRIN_HELPER_GZ);
    ASSERT_TRUE(sshd_);
    app::handle_window_opened(
        app_, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app_.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;
  }

  dock::PaneId ssh_pane(AgentKind agent, const std::string& folder) {
    pane_table::PaneSession session{.agent = agent, .cwd = folder};
    session.kind = static_cast<pane_table::SessionKind>(agent);
    session.launch_target = pane_table::launch_target::Ssh{kSshHostAlias, folder, std::nullopt};
    return app_.panes.insert(std::move(session));
  }
  void write_remote(const fs::path& relative, std::string_view text) const {
    const fs::path path = sshd_->home() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // One round of the 180 s stream over the current watch, with its own usage table, taken in
  // by the update as the stream's report.
  void poll_round(remote_hosts::RemoteUsageTable& table) {
    const agents::RemoteAgentWatch watch = agents::remote_agent_watch(app_, app_, true);
    auto rows = agents::remote_dock_stats_job(
        watch.targets, agents::helper_dock_stats_query(remote_hosts::process_helper_access()),
        {table, [] { return remote_hosts::UsageClock::now(); }, std::chrono::seconds(20)});
    test_support::settle(
        app_,
        app::app_update(app_,
                        agents::remote_dock_stats_message({watch.targets, watch.stamp, std::move(rows),
                                                           agents::next_remote_status_sequence()}),
                        context_),
        context_);
  }

  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  app::App app_;
  app::UpdateContext context_;
};

TEST_F(RemoteUsageOverSsh, CodexSessionsOfOneHostShareOneUsageQueryOfTheHelper) {
  http_test::HttpStubServer service(
      200,
      R"({"rate_limit":{"primary_window":{"limit_window_seconds":18000,"used_percent":12.5,"reset_at":1750000100},)"
      R"("secondary_window":{"limit_window_seconds":604800,"used_percent":60}}})");
  write_remote(".codex/auth.json", R"({"tokens":{"access_token":"tok-9","account_id":"acct-9"}})");
  write_remote(".codex/config.toml", "chatgpt_base_url = \"" + service.url("/backend-api") + "\"\n");
  const std::string project = (sshd_->home() / "project").string();
  fs::create_directories(project);
  const dock::PaneId first = ssh_pane(AgentKind::Codex, project);
  const dock::PaneId second = ssh_pane(AgentKind::Codex, project);

  remote_hosts::RemoteUsageTable table;
  poll_round(table);
  ASSERT_EQ(service.requests().size(), 1u) << "one usage query for the host's two sessions";
  EXPECT_NE(service.requests()[0].find("ChatGPT-Account-Id: acct-9\r\n"), std::string::npos);
  const agent_state::UsageWindows expected{12.5, 1'750'000'100'000, 60, std::nullopt};
  for (const dock::PaneId pane : {first, second}) {
    ASSERT_TRUE(app_.pane_status.contains(pane));
    EXPECT_EQ(app_.pane_status.at(pane).usage, expected);
  }

  // The next round within 120 s asks the helpers without usage and keeps the shared windows.
  poll_round(table);
  EXPECT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(app_.pane_status.at(second).usage, expected);
}

TEST_F(RemoteUsageOverSsh, AnOpenCodeSessionOnTheHostGetsItsLiveStatus) {
  ASSERT_EQ(testing_support::write_opencode_store(sshd_->home()), "");
  const dock::PaneId pane = ssh_pane(AgentKind::OpenCode, testing_support::kOpenCodeFixtureProject);
  app_.panes.find(pane)->launch_session_id = "s-new";

  remote_hosts::RemoteUsageTable table;
  poll_round(table);
  ASSERT_TRUE(app_.pane_status.contains(pane));
  const agent_state::AgentLiveStatus& status = app_.pane_status.at(pane);
  EXPECT_EQ(status.tokens, (agent_state::TokenFigures{true, 135, 400000}));
  EXPECT_EQ(status.model, "GPT X");
  EXPECT_EQ(status.effort, "high");
  ASSERT_TRUE(status.activity);
  EXPECT_EQ(status.activity->task, "make the build faster");
  EXPECT_EQ(status.activity->action, "Bash \u00b7 git status --short");
  ASSERT_TRUE(status.session_ref);
  EXPECT_EQ(status.session_ref->session_id, "s-new");
}

}  // namespace
}  // namespace velbrin::panes
