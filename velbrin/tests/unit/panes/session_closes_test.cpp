// Closed sessions whose children are still ending: their exit watches and the closing poll.

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../../support/shell_pane.h"
#include "app/subscriptions.h"

namespace velbrin::panes {
namespace {

using namespace std::chrono_literals;
using test_support::eventually;
using test_support::ShellPane;

std::string command_name(std::uint32_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// A zombie still answers a signal probe; only a reaped child is gone.
bool reaped(std::uint32_t pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

bool has_row(const app::App& app, const std::string& key) {
  for (const runtime::Subscription& row : app::build_subscriptions(app, {false, false}))
    if (row.key == key) return true;
  return false;
}

const std::string kClosingPoll = "timer/250ms/" + std::to_string(ClosingSessionsPoll::kNumber);
const std::string kShutdownTick = "timer/100ms/" + std::to_string(workspace::ShutdownTick::kNumber);

TEST(SessionCloses, AChildThatEndsWhileClosingIsReapedByTheClosingPoll) {
  ShellPane s;
  const std::uint32_t pid = *s.session().child->process_id();
  const auto exited = s.session().exited;
  // The interrupt sent on close ends a sleep, where the shell itself would shrug it off.
  s.run("exec sleep 60");
  ASSERT_TRUE(eventually([&] { return command_name(pid) == "sleep"; }, 20s));

  const runtime::WindowId window{1};
  s.send(panes::CloseTab{window, s.app.window_states.at(window).dock.root, 0});
  ASSERT_EQ(s.app.panes.find(s.pane), nullptr);
  ASSERT_EQ(s.app.closing_children.size(), 1u);
  // Only the child's own end can finish it: its grace would outlast the test.
  s.app.closing_children[0].deadline = std::chrono::steady_clock::now() + 1h;
  ASSERT_EQ(s.app.session_exit_watches.size(), 1u);
  EXPECT_EQ(s.app.session_exit_watches.begin()->first, "shell (pid " + std::to_string(pid) + ")");
  EXPECT_EQ(s.app.session_exit_watches.begin()->second, exited) << "the session's own exit flag";
  EXPECT_TRUE(has_row(s.app, kClosingPoll));
  EXPECT_FALSE(has_row(s.app, kShutdownTick)) << "no shutdown is under way";

  EXPECT_TRUE(eventually(
      [&] {
        s.send(ClosingSessionsPoll{});
        return s.app.closing_children.empty();
      },
      20s));
  EXPECT_TRUE(reaped(pid));
  EXPECT_TRUE(exited->load());
  EXPECT_TRUE(s.app.session_exit_watches.empty());
  EXPECT_FALSE(has_row(s.app, kClosingPoll));
}

TEST(SessionCloses, TheShutdownTickLeavesClosingChildrenToThePollOutsideAShutdown) {
  ShellPane s;
  const runtime::WindowId window{1};
  s.send(panes::CloseTab{window, s.app.window_states.at(window).dock.root, 0});
  ASSERT_EQ(s.app.closing_children.size(), 1u);
  s.app.closing_children[0].deadline = std::chrono::steady_clock::now() - 1s;
  s.send(workspace::ShutdownTick{});
  EXPECT_EQ(s.app.closing_children.size(), 1u);
  // Past its grace the shell, which ignores interrupts, is killed by the poll.
  s.send(ClosingSessionsPoll{});
  EXPECT_TRUE(s.app.closing_children.empty());
  EXPECT_TRUE(s.app.session_exit_watches.empty());
}

}  // namespace
}  // namespace velbrin::panes
