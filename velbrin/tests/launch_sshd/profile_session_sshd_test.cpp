#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/bound_session_panes.h"
#include "app/session_close_record.h"
#include "panes/session_panes.h"
#include "session/session_reader.h"
#include "stores/session_state.h"
#include "testing/eventually.h"
#include "testing/loopback_sshd.h"
#include "testing/temp_folder.h"

namespace velbrin::pane_table {
namespace {

using testing_support::eventually;
using testing_support::kSshHostAlias;
namespace lp = launch_profiles;

// The script prints this id, and the capture, the store and the second launch's arguments must all
// give it back unchanged.
constexpr std::string_view kSession = "5d1c0b2a-3e4f-4a5b-8c6d-7e8f9a0b1c2d";

// A Claude Code profile on an SSH host: the remote shell announces its process and the agent
// prints its session id; both reach the pane through the real SSH client, the id is kept for the
// profile when the pane closes, and the next launch resumes it on the host.
TEST(ProfileSessionOverSsh, TheRemoteSessionIdIsCapturedAndResumedNextTime) {
  if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
  testing_support::LoopbackSshd sshd;
  ASSERT_TRUE(sshd.running());
  sshd.use_client();
  testing_support::TempFolder bin;
  testing_support::TempFolder remote_folder;
  testing_support::TempFolder store;
  const auto claude = bin.path() / "claude";
  // The arguments go to a temporary name that is then renamed, so a poll that finds claude.txt
  // finds it complete. The closing cat keeps the agent running after it prints its id.
  std::ofstream(claude) << "#!/bin/sh\n"
                           "{ for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                           "mv \"$0.tmp\" \"$0.txt\"\n"
                           "printf 'session %s\\n' "
                        << kSession << "\nexec cat\n";
  ::chmod(claude.c_str(), 0755);
  std::ofstream(sshd.home() / ".bash_profile") << "export PATH=" << bin.path().string() << ":$PATH\n";

  app::App app;
  app.session_state_store = store.path();
  lp::LaunchProfile profile{
      .id = "remote-claude",
      .name = "Remote",
      .target = lp::profile_target::Ssh{.host = kSshHostAlias, .cwd = remote_folder.path().string()}};
  profile.agent.kind = lp::ProfileAgentKind::ClaudeCode;
  app.launch_profiles.profiles.push_back(profile);
  panes::SessionPanes panes = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  const auto record = bin.path() / "claude.txt";
  // Waits for the script's record; after 20 seconds without one it gives an empty string, which
  // fails the comparison.
  auto arguments = [&] {
    std::stringstream text;
    if (eventually([&] { return std::filesystem::exists(record); }, std::chrono::seconds(20)))
      text << std::ifstream(record).rdbuf();
    return text.str();
  };

  const std::optional<dock::PaneId> first = panes.start_from_profile("remote-claude", {80, 24});
  ASSERT_TRUE(first.has_value());
  // Nothing is stored for the profile yet, so the agent is told to continue without an id.
  EXPECT_EQ(arguments(), "arg=--continue\n");
  session::ScannerState& state = *app.panes.find(*first)->session_state;
  // The process id and the session id are separate announcements, so the wait is for both, read
  // under the state's lock.
  ASSERT_TRUE(eventually(
      [&] {
        std::lock_guard lock(state.lock);
        return state.captured.has_value() && state.last_remote_pid.has_value();
      },
      std::chrono::seconds(20)));
  {
    std::lock_guard lock(state.lock);
    EXPECT_EQ(state.captured->session_id, kSession);
    EXPECT_NE(state.last_remote_pid, 0u);
  }

  ASSERT_TRUE(app::save_session_on_close(app, *first).has_value());
  EXPECT_EQ(stores::load_session_state(store.path(), "remote-claude").id, kSession);

  // Without this the first launch's record would satisfy the wait at once and "--continue" would
  // be read again.
  std::filesystem::remove(record);
  ASSERT_TRUE(panes.start_from_profile("remote-claude", {80, 24}).has_value());
  EXPECT_EQ(arguments(), "arg=--resume\narg=" + std::string(kSession) + "\n");
}

}  // namespace
}  // namespace velbrin::pane_table
