#pragma once

// Device replies on their way into the child. The screen produces them on the reader thread,
// which must never wait for a child that is not reading its input: replies are queued here and
// a writer thread of the session hands them to the session writer.

#include <cstddef>
#include <memory>
#include <string_view>

#include "session/session_writer.h"

namespace velbrin::session {

// Replies held beyond this many bytes are dropped: a child that never reads cannot make the
// queue grow without bound.
inline constexpr std::size_t kMaxQueuedReplyBytes = 64 * 1024;

class ReplyQueue {
 public:
  explicit ReplyQueue(std::shared_ptr<SessionWriter> writer);
  ReplyQueue(const ReplyQueue&) = delete;
  // Pending replies are dropped; a write in progress finishes on its own.
  ~ReplyQueue();

  // Never waits for the child. False when the reply was dropped.
  bool push(std::string_view bytes);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace velbrin::session
