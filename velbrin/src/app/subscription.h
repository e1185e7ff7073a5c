#pragma once

// Subscriptions: the event sources the application listens to, each identified by a key. After
// every batch of messages the runtime compares the keys it is given with the running ones: an
// unchanged key keeps running, a new key starts, a missing key stops.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include "app/app_message.h"
#include "app_runtime/runtime_event.h"
#include "app_runtime/tick_schedule.h"

namespace velbrin::app {

// Filters see every runtime event with its window and capture status; at most one message each.
using EventFilter = std::function<std::optional<AppMessage>(const RuntimeEvent&, Capture, WindowId)>;

// What a stream body sees: messages go to the GUI thread, at most `capacity` of them undelivered.
class StreamContext {
 public:
  virtual ~StreamContext() = default;
  // Waits for room; false once the subscription has stopped (the message is dropped).
  virtual bool emit(AppMessage message) = 0;
  // Sends only when there is room now; false when the message was dropped.
  virtual bool try_emit(AppMessage message) = 0;
  // As `try_emit`, the message being made on the GUI thread as it is delivered (so it carries
  // what gathered until then); `make` may find nothing to send.
  virtual bool try_emit_at_delivery(std::function<std::optional<AppMessage>()> make) = 0;
  // Sleeps until the deadline; false when the subscription stopped meanwhile.
  virtual bool wait_until(app_runtime::Clock::time_point deadline) = 0;
  virtual bool stopped() const = 0;
  // Stops with the subscription: a body waiting on a condition of its own waits with this token
  // instead of looking up now and then.
  virtual std::stop_token stop_token() const = 0;
};

using StreamBody = std::function<void(StreamContext&)>;

struct EventFilterRecipe {
  EventFilter filter;
};

struct StreamRecipe {
  StreamBody body;
  std::size_t capacity = 1;
};

struct Subscription {
  std::string key;
  std::variant<EventFilterRecipe, StreamRecipe> recipe;
};

// A timer posting `message` every period; the first tick one period after the start, ticks
// missed while the previous one is still undelivered are skipped. `identity` adds to the key
// (say, the instant a notice was posted, so a new notice restarts the timer).
Subscription timer_subscription(std::chrono::milliseconds period, AppMessage message,
                                std::string_view identity = {});

Subscription event_filter_subscription(std::string key, EventFilter filter);

Subscription stream_subscription(std::string key, StreamBody body, std::size_t capacity = 1);

}  // namespace velbrin::app
