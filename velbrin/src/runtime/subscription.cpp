#include "runtime/subscription.h"

#include <fmt/format.h>

#include "runtime/message_catalogue.h"

namespace velbrin::runtime {

Subscription timer_subscription(std::chrono::milliseconds period, AppMessage message,
                                std::string_view identity) {
  // Built after every step: the key is written without a format string.
  std::string key = "timer/";
  key.append(fmt::format_int(period.count()).str()).append("ms/");
  key.append(fmt::format_int(message_number(message)).str());
  if (!identity.empty()) key.append("/").append(identity);
  StreamBody body = [period, message = std::move(message)](StreamContext& context) {
    const auto start = Clock::now();
    while (context.wait_until(next_tick_after(start, period, Clock::now()))) {
      context.try_emit(message);
    }
  };
  return Subscription{std::move(key), StreamRecipe{std::move(body), 1}};
}

Subscription event_filter_subscription(std::string key, EventFilter filter) {
  return Subscription{std::move(key), EventFilterRecipe{std::move(filter)}};
}

Subscription stream_subscription(std::string key, StreamBody body, std::size_t capacity) {
  return Subscription{std::move(key), StreamRecipe{std::move(body), capacity}};
}

}  // namespace velbrin::runtime
