/*
 * Turns the environment setting into a mode once per process, then answers from that mode alone
 * or, in the automatic one, from the pane's area and its row counts.
 */
#include "retained_scroll/scroll_reuse_choice.h"

#include <cstdlib>

#include "base/utf8.h"

namespace velbrin::retained_scroll {

ScrollRetainedMode scroll_retained_mode_from(std::optional<std::string_view> raw) {
  if (!raw || !is_valid_utf8(*raw)) return ScrollRetainedMode::Auto;
  if (*raw == "0") return ScrollRetainedMode::Off;
  if (*raw == "1") return ScrollRetainedMode::Always;
  return ScrollRetainedMode::Auto;
}

ScrollRetainedMode scroll_retained_mode() {
  static const ScrollRetainedMode mode = [] {
    // getenv needs a terminating null, which data() supplies here because the view spans a whole
    // string literal.
    const char* raw = std::getenv(kScrollRetainedVariable.data());
    return scroll_retained_mode_from(raw ? std::optional<std::string_view>(raw) : std::nullopt);
  }();
  return mode;
}

bool scroll_reuse_wanted(ScrollRetainedMode mode, std::uint32_t width, std::uint32_t height, std::size_t rows,
                         std::size_t content_rows, std::size_t reused_rows_with_content) {
  switch (mode) {
    case ScrollRetainedMode::Off:
      return false;
    case ScrollRetainedMode::Always:
      return true;
    case ScrollRetainedMode::Auto:
      break;
  }
  const std::uint64_t area = static_cast<std::uint64_t>(width) * height;
  if (area <= 3'999'999) return false;
  // With 24 rows, 12 must hold content; of those 12, 9 must be reused, as 4 * 9 = 36 meets 3 * 12.
  if (2 * content_rows < rows) return false;
  return 4 * reused_rows_with_content >= 3 * content_rows;
}

}  // namespace velbrin::retained_scroll
