#pragma once

// The tab strip's scrolling on top of the toolkit's horizontal scrollable: keeping the active
// tab in view after layout, turning the wheel into sideways scrolling, and publishing where the
// tabs lie for the tab-drag handling. The host keeps one TabScrollState per strip node.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "element/flat_tree.h"
#include "element/layout.h"

namespace velbrin::tab_strip {

struct TabStripRecord {
  std::vector<float> tab_centers;  // from the strip's left edge, unscrolled content coordinates
  element::Rect strip_bounds;      // window coordinates
  float scroll_offset = 0;
};

// One per tab group of a window, shared with the tab-drag handling.
struct TabStripMetrics {
  std::mutex lock;
  std::optional<TabStripRecord> record;  // absent until the first publication
};

struct TabScrollState {
  enum class Seen : std::uint8_t { never_laid_out, no_tab, tab };
  Seen last = Seen::never_laid_out;
  std::size_t last_active = 0;
  std::size_t last_count = 0;
  float last_width = 0;
};

// After a layout: when the active tab, the tab count or the strip's width changed (or on the
// first layout), the offset that shows the active tab, if the strip has to move.
std::optional<float> tab_scroll_keep_active(const element::FlatTree& tree, const element::Layout& layout,
                                            std::uint32_t strip, TabScrollState& state);

struct TabWheelOutcome {
  bool captured = false;  // the strip moved; no other widget sees the event
  float offset = 0;       // the offset after the wheel
};

// A wheel event over the strip: 60 px per line or the pixels as they come, the horizontal delta
// preferred. None when the pointer is outside the strip, so the event passes on.
std::optional<TabWheelOutcome> tab_scroll_wheel(const element::Layout& layout, std::uint32_t strip,
                                                element::Point pointer, element::Point delta, bool in_lines);

// Writes the tab centres, the strip's bounds and the offset into the strip's metrics.
void publish_tab_metrics(const element::FlatTree& tree, const element::Layout& layout, std::uint32_t strip,
                         float offset);

// Where a tab dropped at the window point would be inserted: the first tab whose centre lies
// right of it, or after the last; none outside the strip or before the first publication.
std::optional<std::size_t> tab_insert_index_at(TabStripMetrics& metrics, float x, float y);

}  // namespace velbrin::tab_strip
