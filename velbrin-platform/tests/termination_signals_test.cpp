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

}  // namespace
}  // namespace velbrin::os
