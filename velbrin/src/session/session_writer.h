#pragma once

#include <mutex>
#include <string_view>

#include "os/pty_process.h"

namespace velbrin::session {

// The child's input behind a lock: keys, pastes, scheduled input and the screen's device replies
// from different threads never interleave inside one write. Failures are ignored: a child that
// has gone simply stops taking input.
class SessionWriter {
 public:
  explicit SessionWriter(os::PtyWriter writer) : writer_(std::move(writer)) {}
  void write(std::string_view bytes);

 private:
  std::mutex lock_;
  os::PtyWriter writer_;
};

}  // namespace velbrin::session
