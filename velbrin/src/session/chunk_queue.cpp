#include "session/chunk_queue.h"

#include <algorithm>
#include <utility>

namespace velbrin::session {

ChunkQueue::ChunkQueue(std::size_t capacity, std::size_t read_size, Gathering gathering)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      read_size_(std::clamp<std::size_t>(read_size, 1, capacity_)),
      // A full ring always wakes the parser, or the reader would wait for it for the whole hold.
      gathering_{std::clamp<std::size_t>(gathering.wake_bytes, 1, capacity_), gathering.hold},
      storage_(new char[capacity_]) {}

std::span<char> ChunkQueue::free_space() {
  std::unique_lock lock(lock_);
  freed_.wait(lock, [&] { return waiting() < capacity_; });
  const std::size_t at = offset(written_);
  const std::size_t room = capacity_ - waiting();
  return {storage_.get() + at, std::min({room, capacity_ - at, read_size_})};
}

bool ChunkQueue::publish(std::size_t size, bool may_keep) {
  bool wake = false;
  {
    std::lock_guard lock(lock_);
    // Kept only with nothing queued before it, so it cannot overtake output.
    if (may_keep && parser_wait_ == ParserWait::idle && waiting() == 0) return true;
    const std::size_t at = offset(written_);
    const std::size_t room = capacity_ - waiting();
    written_ += std::min({size, room, capacity_ - at, read_size_});
    wake = parser_wait_ == ParserWait::idle ||
           (parser_wait_ == ParserWait::gathering && waiting() >= gathering_.wake_bytes);
  }
  if (wake) published_.notify_one();
  return false;
}

void ChunkQueue::close(OutputEnd end) {
  {
    std::lock_guard lock(lock_);
    end_ = std::move(end);
  }
  published_.notify_one();
}

QueuedOutput ChunkQueue::next(std::size_t batch_limit) {
  std::unique_lock lock(lock_);
  if (held_ != 0) {
    taken_ += std::exchange(held_, 0);
    freed_.notify_one();
  }
  // Output streaming in arrives in many small reads: waking for each costs both threads more
  // than parsing it, so shortly after a take the reads gather first. Not after a lone take (a
  // key's echo): its hold would only end in a wake-up that finds nothing.
  bool streamed = waiting() != 0;
  if (!streamed && !end_) {
    if (streaming_) {
      parser_wait_ = ParserWait::gathering;
      published_.wait_until(lock, *last_take_ + gathering_.hold,
                            [&] { return waiting() >= gathering_.wake_bytes || end_; });
      streamed = waiting() != 0;
    }
    parser_wait_ = ParserWait::idle;
    published_.wait(lock, [&] { return waiting() != 0 || end_; });
    parser_wait_ = ParserWait::none;
  }
  if (waiting() == 0) return *end_;
  const std::size_t at = offset(taken_);
  held_ = std::min({waiting(), capacity_ - at, std::max<std::size_t>(batch_limit, 1)});
  const auto now = std::chrono::steady_clock::now();
  streaming_ = streamed || (last_take_ && now - *last_take_ < gathering_.hold);
  last_take_ = now;
  return std::string_view(storage_.get() + at, held_);
}

}  // namespace velbrin::session
