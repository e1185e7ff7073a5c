#pragma once

// The bounded hand-over from one MCP reader thread to the serving task. Either end may close it:
// the receiver then sees the end of the stream, the sender sees its next post refused.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace velbrin::agent_bridge_mcp {

template <class T>
class McpChannel {
 public:
  static constexpr std::size_t kCapacity = 16;

  // Waits while the channel is full; false when the receiver has gone.
  bool send(T item) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return receiver_closed_ || items_.size() < kCapacity; });
    if (receiver_closed_) return false;
    items_.push_back(std::move(item));
    ready_.notify_one();
    return true;
  }

  // Waits for an item; nullopt once the sender has gone and every item was taken.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return sender_closed_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    space_.notify_one();
    return item;
  }

  void close_sender() {
    std::lock_guard lock(mutex_);
    sender_closed_ = true;
    ready_.notify_all();
  }

  void close_receiver() {
    std::lock_guard lock(mutex_);
    receiver_closed_ = true;
    items_.clear();
    space_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable space_;
  std::deque<T> items_;
  bool sender_closed_ = false;
  bool receiver_closed_ = false;
};

}  // namespace velbrin::agent_bridge_mcp
