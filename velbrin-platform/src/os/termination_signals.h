#pragma once

// SIGTERM, SIGINT and SIGHUP turned into bytes on a pipe, so the event loop can stop the program in
// order (its sessions first) instead of the signal ending it at once. The handler only writes the
// signal's number to the pipe; everything else happens where the read end is watched.

#include <signal.h>

#include <string>
#include <vector>

#include "base/expected.h"
#include "os/unique_fd.h"

namespace velbrin::os {

class TerminationSignals {
 public:
  // Installs the handlers; one set at a time in a process.
  static expected<TerminationSignals, std::string> install();

  TerminationSignals(TerminationSignals&& other) noexcept = default;
  TerminationSignals& operator=(TerminationSignals&&) = delete;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;
  // Gives the signals the actions they had before back.
  ~TerminationSignals();

  // Readable once a signal arrived; never blocks.
  int read_fd() const { return read_.get(); }
  // The signals that arrived since the last call, oldest first.
  std::vector<int> take();

 private:
  TerminationSignals(UniqueFd read, UniqueFd write, std::vector<struct sigaction> inherited)
      : read_(std::move(read)), write_(std::move(write)), inherited_(std::move(inherited)) {}

  UniqueFd read_;
  UniqueFd write_;
  std::vector<struct sigaction> inherited_;
};

}  // namespace velbrin::os
