#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "testing/eventually.h"
#include "testing/loopback_sshd.h"
#include "testing/temp_folder.h"

namespace velbrin::panes {
namespace {

using testing_support::kSshHostAlias;

// An agent started at an SSH location reaches the host through the real SSH client, runs from the
// host user's login environment and starts in the project's folder there.
TEST(AgentLaunchOverSsh, TheAgentStartsInTheRemoteFolderFromTheLoginEnvironment) {
  if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
  testing_support::LoopbackSshd sshd;
  ASSERT_TRUE(sshd.running());
  sshd.use_client();
  testing_support::TempFolder bin;
  testing_support::TempFolder remote_folder;
  const auto claude = bin.path() / "claude";
  std::ofstream(claude)
      << "#!/bin/sh\n"
         "{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
         "  printf 'inline=%s\\n' \"${CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN-}\"; } > \"$0.tmp\"\n"
         "mv \"$0.tmp\" \"$0.txt\"\n"
         "exec cat\n";
  ::chmod(claude.c_str(), 0755);
  // Only the host's login environment knows where the agent is.
  std::ofstream(sshd.home() / ".bash_profile") << "export PATH=" << bin.path().string() << ":$PATH\n";

  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  testing_support::TempFolder data;
  app.recent_location_store = data.path() / "recent_locations.json";
  const std::string folder = remote_folder.path().string();
  (void)app::app_update(
      app,
      agents::LaunchAgentInFolder{folder, projects::target::Ssh{kSshHostAlias, "", std::nullopt},
                                  session::AgentKind::ClaudeCode},
      {});

  const auto record = bin.path() / "claude.txt";
  ASSERT_TRUE(
      testing_support::eventually([&] { return std::filesystem::exists(record); }, std::chrono::seconds(20)));
  std::stringstream text;
  text << std::ifstream(record).rdbuf();
  EXPECT_EQ(text.str(), "cwd=" + folder + "\ninline=1\n");
  EXPECT_EQ(app.panes.live_count(), 1u);
}

}  // namespace
}  // namespace velbrin::panes
