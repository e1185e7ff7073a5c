#pragma once

// The application's subscriptions (runtime/subscription_of.h) and the ones it builds.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/app_message.h"
#include "runtime/subscription_of.h"

namespace velbrin::runtime {

// The application's subscriptions carry its one message type.
using EventFilter = EventFilterOf<AppMessage>;
using StreamContext = StreamContextOf<AppMessage>;
using StreamBody = StreamBodyOf<AppMessage>;
using EventFilterRecipe = EventFilterRecipeOf<AppMessage>;
using StreamRecipe = StreamRecipeOf<AppMessage>;
using Subscription = SubscriptionOf<AppMessage>;

// A timer posting `message` every period; the first tick one period after the start, ticks
// missed while the previous one is still undelivered are skipped. `identity` adds to the key
// (say, the instant a notice was posted, so a new notice restarts the timer).
Subscription timer_subscription(std::chrono::milliseconds period, AppMessage message,
                                std::string_view identity = {});

Subscription event_filter_subscription(std::string key, EventFilter filter);

Subscription stream_subscription(std::string key, StreamBody body, std::size_t capacity = 1);

}  // namespace velbrin::runtime
