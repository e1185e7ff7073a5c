#pragma once

// A bounded hand-over from one producing thread to one or more consumers. Either end may close it:
// consumers then see the end of the stream once every item is taken, the producer sees its
// next send refused. Other threads may wake a waiting consumer, so that one wait covers the
// channel and whatever else the consumer looks after.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace velbrin {

struct ChannelEmpty {};   // nothing arrived in time
struct ChannelClosed {};  // the producer has gone and every item was taken
struct ChannelWoken {};   // someone called wake_receiver() since the last wait that reported it

template <class T>
class BoundedChannel {
 public:
  explicit BoundedChannel(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // Waits while the channel is full; false when the consumer has gone.
  bool send(T item) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return receiver_closed_ || items_.size() < capacity_; });
    if (receiver_closed_) return false;
    items_.push_back(std::move(item));
    ready_.notify_one();
    return true;
  }

  // Waits for an item; nullopt once the channel is closed and drained.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return sender_closed_ || !items_.empty(); });
    return take_locked();
  }

  std::variant<T, ChannelEmpty, ChannelClosed> receive_for(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, wait, [&] { return sender_closed_ || !items_.empty(); }))
      return ChannelEmpty{};
    if (auto item = take_locked()) return std::move(*item);
    return ChannelClosed{};
  }

  // Waits for an item, the end of the stream or a wake-up; a wake-up is reported first, once.
  std::variant<T, ChannelWoken, ChannelClosed> receive_or_woken() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return woken_ || sender_closed_ || !items_.empty(); });
    if (woken_) {
      woken_ = false;
      return ChannelWoken{};
    }
    if (auto item = take_locked()) return std::move(*item);
    return ChannelClosed{};
  }

  // Tells the consumer to look at its other sources; kept until a receive_or_woken() reports it.
  void wake_receiver() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    ready_.notify_all();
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
  std::optional<T> take_locked() {
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    space_.notify_one();
    return item;
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable space_;
  std::deque<T> items_;
  bool sender_closed_ = false;
  bool receiver_closed_ = false;
  bool woken_ = false;
};

}  // namespace velbrin
