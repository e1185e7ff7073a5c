#pragma once

#include <functional>
#include <mutex>
#include <string_view>

#include "base/io_error.h"
#include "os/pty_process.h"

namespace velbrin::session {

// The session's input behind a lock: keys, pastes, scheduled input and the screen's device replies
// from different threads never interleave inside one write. Input goes to the child's pty, or for
// a session joined through a relay, to the relay. `write` ignores failures (a session that has gone
// simply stops taking input); `write_reporting` hands them back for callers that record them.
class SessionWriter {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit SessionWriter(os::PtyWriter writer);
  explicit SessionWriter(Sink sink);
  void write(std::string_view bytes);
  IoResult<void> write_reporting(std::string_view bytes);

 private:
  std::mutex lock_;
  std::function<IoResult<void>(std::string_view)> sink_;
};

}  // namespace velbrin::session
