#include "session/chunk_queue.h"

#include <algorithm>
#include <utility>

namespace velbrin::session {

ChunkQueue::ChunkQueue(std::size_t capacity, std::size_t read_size)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      read_size_(std::clamp<std::size_t>(read_size, 1, capacity_)),
      storage_(new char[capacity_]) {}

std::span<char> ChunkQueue::free_space() {
  std::unique_lock lock(lock_);
  freed_.wait(lock, [&] { return written_ - taken_ < capacity_; });
  const std::size_t at = offset(written_);
  const std::size_t room = capacity_ - static_cast<std::size_t>(written_ - taken_);
  return {storage_.get() + at, std::min({room, capacity_ - at, read_size_})};
}

void ChunkQueue::publish(std::size_t size) {
  {
    std::lock_guard lock(lock_);
    const std::size_t at = offset(written_);
    const std::size_t room = capacity_ - static_cast<std::size_t>(written_ - taken_);
    written_ += std::min({size, room, capacity_ - at, read_size_});
  }
  published_.notify_one();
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
  published_.wait(lock, [&] { return written_ != taken_ || end_; });
  if (written_ == taken_) return *end_;
  const std::size_t at = offset(taken_);
  held_ = std::min(
      {static_cast<std::size_t>(written_ - taken_), capacity_ - at, std::max<std::size_t>(batch_limit, 1)});
  return std::string_view(storage_.get() + at, held_);
}

}  // namespace velbrin::session
