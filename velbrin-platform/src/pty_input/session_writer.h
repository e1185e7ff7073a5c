#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/io_error.h"
#include "os/pty_process.h"

namespace velbrin::session {

// What a session may owe its child before more input is refused: a 64 KB paste and a long run of
// typing fit, a program that never reads cannot make the queue grow without bound. A single write
// longer than this is owed on its own, one at a time, and handed over as the child reads it.
inline constexpr std::size_t kMaxQueuedInputBytes = 1024 * 1024;
// Device replies are dropped once this much is owed, so a flood of them never crowds out keys.
inline constexpr std::size_t kMaxQueuedReplyBytes = 64 * 1024;

inline constexpr std::string_view kNotReadingText = "the program is not reading its input";

// The session's input: keys, pastes, scheduled input and the screen's device replies, from any
// thread, go into one queue in the order they were written and a writer thread of the session
// hands them to the child's pty, so no caller ever waits for a child that is not reading. With
// nothing owed before it, a write hands the child what it has room for at once, and only the
// rest goes to the thread. A session joined through a relay hands its input to the relay's own
// queue, which never waits, at once.
class SessionWriter {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit SessionWriter(os::PtyWriter writer);
  // The sink must never wait.
  explicit SessionWriter(Sink sink);
  SessionWriter(const SessionWriter&) = delete;
  SessionWriter& operator=(const SessionWriter&) = delete;
  // What was accepted is still handed on; the writer thread ends after it.
  ~SessionWriter();

  // Queues all of the bytes or none. Refused as busy, with `kNotReadingText`, when they do not fit
  // beside what the child has not taken yet (for bytes longer than the bound: while another such
  // write is still owed), and with the failure itself once a write has failed (the child is
  // gone); input queued after a failed write is dropped with it.
  IoResult<void> write(std::string_view bytes);
  // A device reply: false when it was dropped.
  bool write_reply(std::string_view bytes);

  struct Shared;

 private:
  IoResult<void> queue(std::string_view bytes, std::size_t bound, bool may_exceed_bound);

  std::shared_ptr<Shared> shared_;
};

// The text a user is shown for refused input: a busy refusal's own text, else the pty's failure.
std::string input_refusal_text(const IoError& error);

}  // namespace velbrin::session
