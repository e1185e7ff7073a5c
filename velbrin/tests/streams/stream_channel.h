#pragma once

// A stream context for the tests: a channel of capacity 1 to a receiver the test drives, and
// a record of every item the stream sent (the messages themselves carry no payload here).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "job_threads/bounded_queue.h"
#include "runtime/subscription.h"

namespace velbrin::agents::testing {

using namespace std::chrono_literals;

class StreamChannel final : public runtime::StreamContext {
 public:
  bool emit(runtime::AppMessage message) override { return queue_.send(std::move(message)); }
  bool try_emit(runtime::AppMessage message) override { return queue_.try_send(std::move(message)); }
  bool try_emit_at_delivery(std::function<std::optional<runtime::AppMessage>()> make) override {
    std::optional<runtime::AppMessage> message = make();
    return !message || try_emit(std::move(*message));
  }
  bool wait_until(runtime::Clock::time_point deadline) override {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline, [&] { return stopped_; });
    return !stopped_;
  }
  bool stopped() const override {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  std::stop_token stop_token() const override { return stop_source_.get_token(); }

  // The subscription is gone: the stream stops wherever it waits and sends fail.
  void drop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      changed_.notify_all();
    }
    stop_source_.request_stop();
    queue_.close();
  }

  // Takes one message from the channel, making room for the next.
  bool receive(std::chrono::milliseconds timeout = 10s) { return take(timeout).has_value(); }
  std::optional<runtime::AppMessage> take(std::chrono::milliseconds timeout) {
    return queue_.receive_until(std::chrono::steady_clock::now() + timeout);
  }
  std::size_t pending() const { return queue_.size(); }

 private:
  job_threads::BoundedQueue<runtime::AppMessage> queue_{1};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::stop_source stop_source_;
};

// Items as the stream handed them over, in order; safe across threads.
template <class Item>
class Sent {
 public:
  runtime::AppMessage record(Item item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    added_.notify_all();
    return runtime::AppMessage();
  }
  std::vector<Item> items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  bool wait_for(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, timeout, [&] { return items_.size() >= count; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable added_;
  std::vector<Item> items_;
};

// Runs a stream body on its own thread, as the runtime does; dropping it stops and joins.
class RunningStream {
 public:
  RunningStream(runtime::StreamBody body, StreamChannel& channel)
      : channel_(channel), thread_([this, body = std::move(body), &channel] {
          body(channel);
          finished_ = true;
        }) {}
  ~RunningStream() { stop(); }
  void stop() {
    channel_.drop();
    if (thread_.joinable()) thread_.join();
  }
  // Waits for the body to return by itself.
  bool ended_within(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!finished_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return finished_;
  }

 private:
  StreamChannel& channel_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace velbrin::agents::testing
