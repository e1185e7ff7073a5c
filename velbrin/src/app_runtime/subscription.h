#pragma once

// The application's subscriptions (app_runtime/subscription_of.h) and the ones it builds.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app_runtime/app_message.h"
#include "app_runtime/subscription_of.h"

namespace velbrin::app {

// The application's subscriptions carry its one message type.
using EventFilter = app_runtime::EventFilterOf<AppMessage>;
using StreamContext = app_runtime::StreamContextOf<AppMessage>;
using StreamBody = app_runtime::StreamBodyOf<AppMessage>;
using EventFilterRecipe = app_runtime::EventFilterRecipeOf<AppMessage>;
using StreamRecipe = app_runtime::StreamRecipeOf<AppMessage>;
using Subscription = app_runtime::SubscriptionOf<AppMessage>;

// A timer posting `message` every period; the first tick one period after the start, ticks
// missed while the previous one is still undelivered are skipped. `identity` adds to the key
// (say, the instant a notice was posted, so a new notice restarts the timer).
Subscription timer_subscription(std::chrono::milliseconds period, AppMessage message,
                                std::string_view identity = {});

Subscription event_filter_subscription(std::string key, EventFilter filter);

Subscription stream_subscription(std::string key, StreamBody body, std::size_t capacity = 1);

}  // namespace velbrin::app
