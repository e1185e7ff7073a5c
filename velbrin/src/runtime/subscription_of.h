#pragma once

// Subscriptions over any message type: the event sources an application listens to, each
// identified by a key. After every batch of messages the runtime compares the keys it is given
// with the running ones: an unchanged key keeps running, a new key starts, a missing key stops.

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "runtime/runtime_event.h"
#include "runtime/tick_schedule.h"

namespace velbrin::runtime {

// Filters see every runtime event with its window and capture status; at most one message each.
template <class Message>
using EventFilterOf = std::function<std::optional<Message>(const RuntimeEvent&, Capture, WindowId)>;

// What a stream body sees: messages go to the GUI thread, at most `capacity` of them undelivered.
template <class Message>
class StreamContextOf {
 public:
  virtual ~StreamContextOf() = default;
  // Waits for room; false once the subscription has stopped (the message is dropped).
  virtual bool emit(Message message) = 0;
  // Sends only when there is room now; false when the message was dropped.
  virtual bool try_emit(Message message) = 0;
  // As `try_emit`, the message being made on the GUI thread as it is delivered (so it carries
  // what gathered until then); `make` may find nothing to send.
  virtual bool try_emit_at_delivery(std::function<std::optional<Message>()> make) = 0;
  // Sleeps until the deadline; false when the subscription stopped meanwhile.
  virtual bool wait_until(Clock::time_point deadline) = 0;
  virtual bool stopped() const = 0;
  // Stops with the subscription: a body waiting on a condition of its own waits with this token
  // instead of looking up now and then.
  virtual std::stop_token stop_token() const = 0;
};

template <class Message>
using StreamBodyOf = std::function<void(StreamContextOf<Message>&)>;

template <class Message>
struct EventFilterRecipeOf {
  EventFilterOf<Message> filter;
};

template <class Message>
struct StreamRecipeOf {
  StreamBodyOf<Message> body;
  std::size_t capacity = 1;
};

template <class Message>
struct SubscriptionOf {
  std::string key;
  std::variant<EventFilterRecipeOf<Message>, StreamRecipeOf<Message>> recipe;
};

}  // namespace velbrin::runtime
