#pragma once

#include <signal.h>

namespace velbrin {

// Blocks SIGPIPE for the calling thread while alive, so that a write into a pipe whose reader
// went away fails with EPIPE instead of ending the process; a SIGPIPE raised meanwhile is taken
// off the thread's pending set before the old mask returns.
class SigpipeHold {
 public:
  SigpipeHold();
  ~SigpipeHold();
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
};

}  // namespace velbrin
