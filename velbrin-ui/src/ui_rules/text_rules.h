#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velbrin::ui_rules {

// "5h 42%" or "week 7% (in 3 days)": the usage window's label (already translated), the used
// share rounded to a whole percent, and the time to its reset when known.
std::string usage_label_piece(std::string_view window_label, double used_percent,
                              std::optional<std::string_view> reset_text);

// The text without its final " ago", or absent when it does not end so.
std::optional<std::string_view> strip_ago_suffix(std::string_view text);
// The text without its final "…", or absent when it does not end so.
std::optional<std::string_view> strip_ellipsis_suffix(std::string_view text);

}  // namespace velbrin::ui_rules
