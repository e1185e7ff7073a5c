#include "session/chunk_queue.h"

#include <algorithm>

namespace velbrin::session {

ChunkQueue::ChunkQueue(std::size_t slot_count, std::size_t slot_size)
    : slot_count_(std::max<std::size_t>(slot_count, 1)),
      slot_size_(std::max<std::size_t>(slot_size, 1)),
      storage_(slot_count_ * slot_size_),
      sizes_(slot_count_) {}

std::span<char> ChunkQueue::free_slot() {
  std::unique_lock lock(lock_);
  freed_.wait(lock, [&] { return filled_ < slot_count_; });
  return {storage_.data() + slot_offset(head_ + filled_), slot_size_};
}

void ChunkQueue::publish(std::size_t size) {
  {
    std::lock_guard lock(lock_);
    sizes_[(head_ + filled_) % slot_count_] = std::min(size, slot_size_);
    ++filled_;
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

QueuedOutput ChunkQueue::next() {
  std::unique_lock lock(lock_);
  if (holding_) {
    holding_ = false;
    head_ = (head_ + 1) % slot_count_;
    --filled_;
    freed_.notify_one();
  }
  published_.wait(lock, [&] { return filled_ > 0 || end_; });
  if (filled_ == 0) return *end_;
  holding_ = true;
  return std::string_view(storage_.data() + slot_offset(head_), sizes_[head_]);
}

}  // namespace velbrin::session
