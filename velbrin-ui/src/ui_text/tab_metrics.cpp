/*
 * Estimates where each tab ends from its title length, markers and scale factor, without measuring
 * text, and maps scroll bar pointers to offsets.
 */
#include "ui_text/tab_metrics.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "ui_text/labels.h"

namespace velbrin::ui_text {
namespace {

// 2'147'483'520 is the largest float below 2^31, so anything above it would overflow the cast. The
// lower limit is itself a float and an int32, so it passes.
std::int32_t saturating_round(float value) {
  if (std::isnan(value)) return 0;
  float rounded = std::round(value);
  if (rounded > 2'147'483'520.0f) return 2'147'483'647;
  if (rounded < -2'147'483'648.0f) return -2'147'483'647 - 1;
  return static_cast<std::int32_t>(rounded);
}

// NaN is caught first because std::max would let it through and its cast is undefined.
std::uint32_t offset_in_range(double value, std::uint32_t max_offset) {
  if (std::isnan(value)) return 0;
  double rounded = std::round(std::max(value, 0.0));
  return static_cast<std::uint32_t>(std::min(rounded, static_cast<double>(max_offset)));
}

}  // namespace

std::vector<std::int32_t> estimate_tab_edges(const std::vector<TabEstimate>& tabs, float s) {
  std::vector<std::int32_t> edges;
  float sum = 0;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const auto& tab = tabs[i];
    // 255 counts as no marker, just like an empty optional.
    bool has_first = tab.first_marker && *tab.first_marker != 255;
    bool has_second = tab.second_marker && *tab.second_marker != 255;
    float c = has_first ? 16 * s + 12 * s : 0;
    auto k = static_cast<float>(utf8_char_count(truncate_with_ellipsis(tab.title, 18)));
    // With s = 1, no markers and 10 characters, the width is 60.5 + 24 + 13.5 = 98. Two such tabs
    // end at 98 and 198, with the gap of 2 between them.
    float width = (has_second ? 8 * s + 12 * s + c : c) + (11 * s * 0.55f * k + 12 * s + 12 * s) +
                  (10 * s * 0.55f + 4 * s + 4 * s);
    if (i > 0) sum += 2 * s;
    sum += width;
    // Only the stored edge is rounded; the running sum stays exact so rounding errors don't pile
    // up.
    edges.push_back(saturating_round(sum));
  }
  return edges;
}

std::uint32_t scroll_offset_at_pointer(float pointer, float handle_length, float track_length,
                                       std::uint32_t max_offset) {
  float usable = std::max(track_length - handle_length, 1.0f);
  float position = std::max(pointer - 0.5f * handle_length, 0.0f);
  double fraction = 1.0 - static_cast<double>(std::min(usable, position)) / usable;
  return offset_in_range(fraction * max_offset, max_offset);
}

std::uint32_t scroll_offset_after_drag(const ScrollDrag& drag, float pointer) {
  double usable = std::max(drag.track_length - drag.handle_length, 1.0f);
  double offset = static_cast<double>(drag.start_offset) -
                  static_cast<double>(pointer - drag.start_pointer) / usable * drag.max_offset;
  return offset_in_range(offset, drag.max_offset);
}

}  // namespace velbrin::ui_text
