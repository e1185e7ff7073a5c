/*
 * Builds a usage label from a window name, a percentage and an optional reset text, and cuts fixed
 * endings off string views. The cut views point into the caller's text, so that text must outlive
 * them.
 */
#include "ui_rules/text_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace velbrin::ui_rules {
namespace {

std::int64_t rounded_percent(double value) {
  // Casting NaN to an integer is undefined, so it becomes 0 here. std::round takes halves away
  // from zero: 41.5 gives 42.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // Out-of-range values saturate instead of wrapping.
  if (rounded >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return std::nullopt;
  return text.substr(0, text.size() - suffix.size());
}

}  // namespace

std::string usage_label_piece(std::string_view window_label, double used_percent,
                              std::optional<std::string_view> reset_text) {
  std::string label = fmt::format("{} {}%", window_label, rounded_percent(used_percent));
  if (reset_text) label += fmt::format(" ({})", *reset_text);
  return label;
}

std::optional<std::string_view> strip_ago_suffix(std::string_view text) { return strip_suffix(text, " ago"); }

std::optional<std::string_view> strip_ellipsis_suffix(std::string_view text) {
  // These are the UTF-8 bytes of the single character "…"; three full stops do not match.
  return strip_suffix(text, "\xE2\x80\xA6");
}

}  // namespace velbrin::ui_rules
