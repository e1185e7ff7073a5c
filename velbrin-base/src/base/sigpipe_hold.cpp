/*
 * Saves the thread's signal mask on construction and puts it back on destruction.
 */
#include "base/sigpipe_hold.h"

#include <pthread.h>

#include <ctime>

namespace velbrin {

SigpipeHold::SigpipeHold() {
  sigemptyset(&pipe_);
  sigaddset(&pipe_, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
}

SigpipeHold::~SigpipeHold() {
  sigset_t pending;
  sigpending(&pending);
  // If SIGPIPE was blocked before the hold, a pending one is left for the caller.
  if (sigismember(&pending, SIGPIPE) && !sigismember(&previous_, SIGPIPE)) {
    const timespec zero{0, 0};
    sigtimedwait(&pipe_, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace velbrin
