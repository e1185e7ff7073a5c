#pragma once

// Whether a frame reuses the retained surface by scrolling it (VELBRIN_SCROLL_RETAINED: "0"
// never, "1" always, anything else decides per frame).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin::retained_scroll {

enum class ScrollRetainedMode { Off, Always, Auto };

inline constexpr std::string_view kScrollRetainedVariable = "VELBRIN_SCROLL_RETAINED";

ScrollRetainedMode scroll_retained_mode_from(std::optional<std::string_view> raw);
// Read from the environment at the first call; the same answer afterwards.
ScrollRetainedMode scroll_retained_mode();

// The rule of the automatic mode (and the fixed answers of the others): large panes with
// mostly filled rows reuse a plan when three quarters of the rows with content survive it.
bool scroll_reuse_wanted(ScrollRetainedMode mode, std::uint32_t width, std::uint32_t height, std::size_t rows,
                         std::size_t content_rows, std::size_t reused_rows_with_content);

// Rows among the first `rows` that hold at least one instance in either frame.
template <class RowLists>
std::size_t rows_with_content(const RowLists& previous, const RowLists& current, std::size_t rows) {
  std::size_t count = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    if (!previous[row].empty() || !current[row].empty()) ++count;
  }
  return count;
}

// The plan when it is to be used this frame. `Plan` carries the count of reused rows that hold
// content as `reused_rows_with_content`; the row lists hold at least `rows` rows each.
template <class Plan, class RowLists>
std::optional<Plan> choose_scroll_reuse(Plan plan, std::uint32_t width, std::uint32_t height,
                                        std::size_t rows, const RowLists& previous, const RowLists& current) {
  const ScrollRetainedMode mode = scroll_retained_mode();
  const std::size_t content =
      mode == ScrollRetainedMode::Auto ? rows_with_content(previous, current, rows) : 0;
  if (!scroll_reuse_wanted(mode, width, height, rows, content, plan.reused_rows_with_content))
    return std::nullopt;
  return plan;
}

}  // namespace velbrin::retained_scroll
