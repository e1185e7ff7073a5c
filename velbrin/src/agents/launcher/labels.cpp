/*
 * Builds the short target and age texts from plain values, without reading a clock or any shared
 * state.
 */
#include "agents/launcher/labels.h"

#include <fmt/format.h>
#include <limits>

#include "base/overloaded.h"

namespace velbrin::agents {

std::optional<std::string> project_target_label(const projects::ProjectTarget& target) {
  return std::visit(
      Overloaded{
          [](const projects::target::Local&) -> std::optional<std::string> { return std::nullopt; },
          [](const projects::target::Wsl& wsl) -> std::optional<std::string> {
            return "wsl \u00b7 " + wsl.distro;
          },
          [](const projects::target::Ssh& ssh) -> std::optional<std::string> {
            return "ssh \u00b7 " + projects::ssh_host_text(ssh);
          },
      },
      target);
}

std::string short_age_label(std::int64_t ts_ms, std::int64_t now_ms) {
  constexpr std::int64_t kMinute = 60'000;
  constexpr std::int64_t kHour = 60 * kMinute;
  constexpr std::int64_t kDay = 24 * kHour;
  constexpr std::int64_t kWeek = 7 * kDay;
  // A stored time far outside the clock's range must not overflow the difference.
  std::int64_t age = 0;
  // On overflow the sign of ts_ms tells the direction: a hugely negative time becomes the largest
  // age and shows in weeks, a hugely positive one the smallest and shows as "now".
  if (__builtin_sub_overflow(now_ms, ts_ms, &age))
    age = ts_ms < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  if (age < kMinute) return "now";
  // Division drops the remainder, so 119'000 ms is "1m" and 13 days are "1w". The checks must run
  // from the smallest unit up.
  if (age < kHour) return fmt::format("{}m", age / kMinute);
  if (age < kDay) return fmt::format("{}h", age / kHour);
  if (age < kWeek) return fmt::format("{}d", age / kDay);
  return fmt::format("{}w", age / kWeek);
}

}  // namespace velbrin::agents
