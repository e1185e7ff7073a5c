// SIGTERM, SIGINT and SIGHUP (the terminal it was started from closing) stop the real executable
// the way closing its window does: every session is stopped first, even one that ignores the
// interrupt and the hang-up, and only then does the program end.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/private_x_server.h"
#include "../support/process_children.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "testing/thread_times.h"

namespace {

using namespace std::chrono_literals;
using velbrin::test_support::ChildProcess;
using velbrin::test_support::live_children_named;
using velbrin::test_support::PrivateXServer;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;
using velbrin::testing_support::thread_state;

// Sessions that outlive a program ended by the signal alone: they ignore both the interrupt and
// the hang-up its closing pty would send.
constexpr const char* kProfiles =
    "[[profile]]\nid = \"stubborn\"\nname = \"stubborn\"\n[profile.shell]\nprogram = \"/bin/sh\"\n"
    "args = [\"-c\", \"trap '' HUP INT; exec sleep 600\"]\n";
constexpr const char* kLayout =
    "version 4\nside_panel_mode auto\nside_panel_px 250\n"
    "center (tabs active=0 t:\"stubborn\" t:\"stubborn\")\n";

bool running(pid_t pid) {
  const char state = thread_state(std::filesystem::path("/proc") / std::to_string(pid));
  return state != '?' && state != 'Z';
}

// Ends what a failed run left behind.
struct KillOnExit {
  std::vector<pid_t> pids;
  ~KillOnExit() {
    for (const pid_t pid : pids)
      if (running(pid)) ::kill(pid, SIGKILL);
  }
};

class EachStopSignal : public ::testing::TestWithParam<int> {};

TEST_P(EachStopSignal, StopsEverySessionBeforeTheProgramEnds) {
  const int signal = GetParam();
  TempFolder home;
  const std::filesystem::path config = home.path() / "config" / "velbrin";
  std::filesystem::create_directories(config);
  std::ofstream(config / "profiles.toml") << kProfiles;
  std::ofstream(config / "workbench.sexpr") << kLayout;

  PrivateXServer xvfb{"1280x800x24"};
  ChildProcess velbrin({VELBRIN_EXECUTABLE}, {{"DISPLAY", xvfb.name()},
                                              {"HOME", home.path().string()},
                                              {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                                              {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                                              {"XDG_DATA_HOME", (home.path() / "data").string()},
                                              {"XDG_RUNTIME_DIR", ""},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"SHELL", "/bin/sh"},
                                              {"QT_QPA_PLATFORM", "xcb"}});
  KillOnExit sessions;
  // The restored layout starts one session per tab.
  ASSERT_TRUE(eventually([&] {
    sessions.pids = live_children_named(velbrin.pid(), "sleep");
    return sessions.pids.size() == 2;
  })) << velbrin.standard_error();

  ASSERT_EQ(::kill(velbrin.pid(), signal), 0);
  const std::optional<int> code = velbrin.wait(20s);
  ASSERT_TRUE(code) << velbrin.standard_error();
  EXPECT_EQ(*code, 0) << velbrin.standard_error();
  const std::string& log = velbrin.standard_error();
  EXPECT_NE(log.find("termination signal " + std::to_string(signal) + " "), std::string::npos) << log;
  EXPECT_NE(log.find("all sessions closed"), std::string::npos) << log;
  for (const pid_t pid : sessions.pids)
    EXPECT_FALSE(running(pid)) << "session " << pid << " outlived the program";
}

INSTANTIATE_TEST_SUITE_P(TerminationSignal, EachStopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
