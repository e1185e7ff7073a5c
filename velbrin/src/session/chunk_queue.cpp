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

QueuedOutput ChunkQueue::next(std::size_t batch_limit) {
  std::unique_lock lock(lock_);
  if (held_ != 0) {
    head_ = (head_ + held_) % slot_count_;
    filled_ -= held_;
    held_ = 0;
    freed_.notify_one();
  }
  published_.wait(lock, [&] { return filled_ > 0 || end_; });
  if (filled_ == 0) return *end_;
  std::size_t bytes = sizes_[head_];
  held_ = 1;
  while (held_ < filled_) {
    const std::size_t last = (head_ + held_ - 1) % slot_count_;
    const std::size_t following = (last + 1) % slot_count_;
    if (sizes_[last] != slot_size_ || following == 0 || bytes + sizes_[following] > batch_limit) break;
    bytes += sizes_[following];
    ++held_;
  }
  return std::string_view(storage_.data() + slot_offset(head_), bytes);
}

}  // namespace velbrin::session
