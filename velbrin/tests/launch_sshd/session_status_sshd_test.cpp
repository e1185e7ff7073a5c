// Agent panes on an SSH host reach their status through the host's status scripts and the
// remote helper, on a private OpenSSH server on a loopback port; and the recent Claude Code
// launches there lose those whose transcript has gone.

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "../support/blocking_jobs.h"
#include "../support/deployed_helper.h"
#include "agents/codex/binding.h"
#include "agents/status/remote_claude_scan.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app_boot/boot_catalog.h"
#include "panes/session_rows.h"
#include "project_view/claude_code/claude_store.h"
#include "stores/recent_sessions.h"
#include "testing/loopback_sshd.h"
#include "testing/temp_folder.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
using session::AgentKind;
using testing_support::kSshHostAlias;

constexpr char kClaudeSession[] = "5f0c2a8e-1d3b-4c5e-9f7a-0b1c2d3e4f50";
constexpr char kCodexSession[] = "0199e000-1111-7222-8333-444455556666";

// Gives whole seconds in UTC, such as 2026-12-18T10:00:00Z. That is 20 characters and a
// terminator, so 32 bytes are enough.
std::string utc_text(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

class SessionStatusOverSsh : public ::testing::Test {
 protected:
  // Both the skip and a failed ASSERT here keep the test body from running, so the tests may use
  // sshd_ without checking it.
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = testing_support::start_test_host_with_helper(VELBRIN_HELPER_GZ);
    ASSERT_TRUE(sshd_);
    // The project lies under the server's home, which is also a folder of this machine, so the
    // tests can write directly what the host's scripts will read.
    project_ = (sshd_->home() / "project").string();
    fs::create_directories(project_);
    app::handle_window_opened(
        app_, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    // The entry for window 1 has to exist by now; the call above opens that window.
    app_.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;
  }

  // Adds a pane whose session runs in the project folder on the SSH host. The session kind is cast
  // from the agent's number, so the two enums have to agree on the values used here.
  dock::PaneId ssh_pane(AgentKind agent) {
    pane_table::PaneSession session{.agent = agent, .cwd = project_};
    session.kind = static_cast<pane_table::SessionKind>(agent);
    session.launch_target = pane_table::launch_target::Ssh{kSshHostAlias, project_, std::nullopt};
    return app_.panes.insert(std::move(session));
  }
  // Creates the parent folders as well, since an ofstream does not make them and would fail
  // silently. The file itself is left to the caller.
  fs::path remote(const fs::path& relative) const {
    const fs::path path = sshd_->home() / relative;
    fs::create_directories(path.parent_path());
    return path;
  }
  // Gives the same path on every call, so a later append reaches the file written first. The
  // session id ends the file name.
  fs::path codex_rollout() const {
    return remote(fs::path(".codex/sessions/2026/12/18") /
                  (std::string("rollout-x-") + kCodexSession + ".jsonl"));
  }
  // Runs one round of the remote status poll. Tests call it again to see what a later round adds
  // to the state left in app_.
  void poll() {
    test_support::settle(app_, app::app_update(app_, agents::PollRemoteSessionStatus{}, context_), context_);
  }

  // Declared first and so destroyed last: the app and its context are gone before the server
  // stops.
  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  std::string project_;
  app::App app_;
  app::UpdateContext context_;
};

// Goes through three polls. The first reads the Claude status and notices the Codex rollout, the
// second brings the Codex token figures, and the third binds the Codex pane after its rollout has
// grown.
TEST_F(SessionStatusOverSsh, ClaudeAndCodexPanesGetTheirStatusAndTheCodexPaneIsBoundOnceItsRolloutGrows) {
  const auto now = std::chrono::system_clock::now();
  // Each ofstream here is a temporary that is flushed and closed at the end of its statement, so
  // the files are complete before the first poll.
  std::ofstream(remote(fs::path(".claude/projects") / project_view::claude_project_dir_name(project_) /
                       (std::string(kClaudeSession) + ".jsonl")))
      << R"({"type":"user","timestamp":"2026-12-18T10:00:00Z","message":{"role":"user","content":"ship it"}})"
      << "\n"
      << R"({"type":"assistant","timestamp":"2026-12-18T10:00:05Z","message":{"model":"claude-opus-4-1","usage":{"input_tokens":700}}})"
      << "\n";
  // The running Claude Code process's own session file.
  std::ofstream(remote(".claude/sessions/4242.json"))
      << R"({"pid":4242,"sessionId":")" << kClaudeSession << R"(","cwd":")" << project_ << R"("})";
  // The rollout carries no token figures, so this setting is where the 272000 expected below comes
  // from.
  std::ofstream(remote(".codex/config.toml")) << "model_context_window = 272000\n";
  std::ofstream(codex_rollout()) << R"({"timestamp":")" << utc_text(now)
                                 << R"(","type":"session_meta","payload":{"id":")" << kCodexSession
                                 << R"(","cwd":")" << project_ << R"("}})"
                                 << "\n";
  const dock::PaneId claude = ssh_pane(AgentKind::ClaudeCode);
  // The same id names the transcript file and stands in the process's session file, so all three
  // point at one session.
  app_.panes.find(claude)->launch_session_id = kClaudeSession;
  const dock::PaneId codex = ssh_pane(AgentKind::Codex);
  // Sets the launch a minute before the rollout's timestamp, so that the rollout counts as newer
  // than the pane.
  const auto launched = now - std::chrono::seconds(60);
  app_.codex_watch_table[codex] = agent_state::CodexBinding{
      {*unix_ms_to_file_time(
           std::chrono::duration_cast<std::chrono::milliseconds>(launched.time_since_epoch()).count()),
       {}}};

  poll();
  // Nothing may be left running here, or the checks below could read a half-finished round.
  ASSERT_TRUE(app_.remote_status_in_flight.empty());
  const agent_state::AgentLiveStatus& claude_status = app_.pane_status.at(claude);
  EXPECT_EQ(claude_status.model, "claude-opus-4-1");
  // The 700 is the input_tokens value of the assistant line; the task text further down is the
  // content of the user line.
  EXPECT_EQ(claude_status.tokens.used, 700u);
  ASSERT_TRUE(claude_status.activity);
  EXPECT_EQ(claude_status.activity->task, "ship it");
  EXPECT_EQ(app_.pane_live_session_id.at(claude), kClaudeSession);
  EXPECT_EQ(app_.pane_live_session_id.at(codex), kCodexSession) << "the status script picked the new rollout";
  EXPECT_FALSE(app_.pane_status.at(codex).tokens.present)
      << "a session seen for the first time restarts the helper's poll, whose answer comes then";

  poll();
  EXPECT_EQ(app_.pane_status.at(codex).tokens, (agent_state::TokenFigures{true, 0, 272000}))
      << "from the remote helper";
  // Seen is weaker than bound: the id is remembered after two polls, yet the pane has no bound
  // session while the rollout stays as it was first found.
  EXPECT_EQ(app_.codex_watch_table.at(codex).seen_id, kCodexSession);
  EXPECT_EQ(agents::codex_bound_session_id(app_, codex), std::nullopt);

  // Append mode keeps the session_meta line, so the same session's file grows instead of being
  // replaced.
  std::ofstream(codex_rollout(), std::ios::app)
      << R"({"type":"event_msg","payload":{"type":"user_message","message":"fix it"}})"
      << "\n";
  poll();
  EXPECT_EQ(agents::codex_bound_session_id(app_, codex), kCodexSession);
}

// A launch is dropped only where the scan could tell that its transcript is gone; the other
// entries have to survive in their order.
TEST_F(SessionStatusOverSsh, RecentClaudeLaunchesWhoseTranscriptHasGoneAreDropped) {
  testing_support::TempFolder store;
  app_.recent_launch_store = store.path() / "recent_sessions.json";
  app_.project_catalog.projects = {
      {projects::catalog_target::Ssh{"host-1"}, "id-r", "Remote", project_},
      {projects::catalog_target::Ssh{"host-1"}, "id-m", "Missing", project_ + "-missing"},
      {projects::catalog_target::Local{}, "id-a", "Alpha", "/work/alpha"},
  };
  // The id host-1 ties both remote projects to the alias of the test server.
  app_.project_catalog.ssh_hosts = {
      {"host-1", kSshHostAlias, projects::connection::Alias{kSshHostAlias, std::nullopt}}};
  // Derived from the catalog, so projects and hosts have to be filled in first.
  app_.project_entries = app_boot::project_entries(app_.project_catalog);
  // The file's stem is the session id of the launches to keep.
  std::ofstream(
      remote(fs::path(".claude/projects") / project_view::claude_project_dir_name(project_) / "kept.jsonl"))
      << "{}\n";
  const auto launch = [](std::string project, std::string agent, std::string id) {
    return stores::RecentLaunch{
        .project_name = std::move(project), .agent = std::move(agent), .session_id = std::move(id)};
  };
  // Only the second entry should go. The codex launch shares its id but is not Claude's, Missing
  // has no transcript folder on the host, Alpha is local, and the repeated kept launch shows that
  // duplicates are not merged.
  const std::vector<stores::RecentLaunch> before = {
      launch("Remote", "claude", "kept"), launch("Remote", "claude", "gone"),
      launch("Remote", "codex", "gone"),  launch("Missing", "claude", "gone"),
      launch("Alpha", "claude", "gone"),  launch("Remote", "claude", "kept")};
  stores::save_recent_launches(app_.recent_launch_store, before);

  // Remote counts once although several launches name it, Missing is the second place, and the
  // local Alpha adds none.
  EXPECT_EQ(agents::remote_claude_scan(app_, app_).places.size(), 2u)
      << "one place per project folder and host";
  test_support::settle(app_, agents::start_remote_claude_scan(app_, app_, false), context_);

  EXPECT_FALSE(app_.remote_claude_scan);
  std::vector<stores::RecentLaunch> expected = before;
  // Index 1 is the Remote claude launch with the id gone.
  expected.erase(expected.begin() + 1);
  // Reads the store back from disk, so the removal has to have been saved and not just made in
  // memory.
  EXPECT_EQ(stores::load_recent_launches(app_.recent_launch_store), expected);
}

}  // namespace
}  // namespace velbrin::panes
