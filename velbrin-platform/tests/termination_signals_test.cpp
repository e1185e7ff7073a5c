#include "os/termination_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velbrin::os {
namespace {

bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1;
}

TEST(TerminationSignals, SignalsBecomeBytesAndTheDefaultComesBackAfterwards) {
  ::signal(SIGHUP, SIG_DFL);  // as a program started from a terminal has it
  {
    auto watched = TerminationSignals::install();
    ASSERT_TRUE(watched) << watched.error();
    EXPECT_FALSE(TerminationSignals::install()) << "one set at a time";
    EXPECT_FALSE(readable(watched->read_fd()));
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ::raise(SIGHUP);
    ASSERT_TRUE(readable(watched->read_fd()));
    EXPECT_EQ(watched->take(), (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_TRUE(watched->take().empty());
  }
  // Watching has ended: a forked child takes each signal's default action again.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
  }
  EXPECT_TRUE(TerminationSignals::install()) << "free to install again";
}

// A program started to ignore the hang-up (as `nohup` starts it) keeps ignoring it, and gets the
// ignoring back after watching.
TEST(TerminationSignals, AHangUpIgnoredAtTheStartStaysIgnored) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    {
      auto watched = TerminationSignals::install();
      if (!watched) ::_exit(2);
      ::raise(SIGHUP);
      if (readable(watched->read_fd())) ::_exit(3);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    ::_exit(after.sa_handler == SIG_IGN ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the hang-up ended the program";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no install, 3: the hang-up was watched, 4: not ignored after";
}

}  // namespace
}  // namespace velbrin::os
