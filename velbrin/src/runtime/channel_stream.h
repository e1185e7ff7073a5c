#pragma once

// A subscription body that turns a blocking channel shared with the application into messages:
// every value the channel yields becomes one message; the stream ends once every sender is gone
// and the values already sent are delivered, or when the subscription stops.

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "job_threads/bounded_queue.h"
#include "runtime/subscription.h"

namespace velbrin::runtime {

// How long one wait lasts before the body looks whether its subscription has stopped.
inline constexpr std::chrono::milliseconds kChannelWaitSlice{100};

template <class T>
StreamBody channel_item_stream(std::shared_ptr<job_threads::BoundedQueue<T>> channel,
                               std::function<AppMessage(T)> mapping) {
  return [channel = std::move(channel), mapping = std::move(mapping)](StreamContext& context) {
    while (!context.stopped()) {
      std::optional<T> item = channel->receive_until(std::chrono::steady_clock::now() + kChannelWaitSlice);
      if (item) {
        if (!context.emit(mapping(std::move(*item)))) return;
      } else if (channel->closed()) {
        return;  // closed and drained
      }
    }
  };
}

}  // namespace velbrin::runtime
