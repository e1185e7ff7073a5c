/*
 * Writes into a pipe without a reader under a hold, then checks that the hold leaves neither a
 * pending nor a blocked SIGPIPE behind.
 */
#include "base/sigpipe_hold.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace velbrin {
namespace {

TEST(SigpipeHold, WriteToAClosedPipeFailsWithoutTheSignal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  {
    SigpipeHold hold;
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  ::close(fds[1]);
  sigset_t pending, mask;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  // With a null new set this only reads the mask.
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGPIPE));
}

}  // namespace
}  // namespace velbrin
