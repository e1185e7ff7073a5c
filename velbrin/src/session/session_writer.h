#pragma once

#include <functional>
#include <mutex>
#include <string_view>

#include "os/pty_process.h"

namespace velbrin::session {

// The session's input behind a lock: keys, pastes, scheduled input and the screen's device replies
// from different threads never interleave inside one write. Input goes to the child's pty, or for
// a session joined through a relay, to the relay. Failures are ignored: a session that has gone
// simply stops taking input.
class SessionWriter {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit SessionWriter(os::PtyWriter writer);
  explicit SessionWriter(Sink sink) : sink_(std::move(sink)) {}
  void write(std::string_view bytes);

 private:
  std::mutex lock_;
  Sink sink_;
};

}  // namespace velbrin::session
