#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace velbrin::ui_rules {

enum class SidePanelWidthMode { automatic, custom };

// The sidebar's width in logical pixels: never more than 40 % of the window (up to 480) and
// never less than 180.
float side_panel_width(SidePanelWidthMode mode, float custom_width, float window_width);

// A laid-out single line of text as its editor last drew it.
struct TextHitLayout {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  float offset = 0;                      // horizontal scroll of the text inside the bounds
  std::vector<float> glyph_right_edges;  // per glyph, in text coordinates
};

struct SharedTextLayout {
  std::mutex lock;
  std::optional<TextHitLayout> layout;
};

// The caret index for a point: the first glyph whose right edge lies right of it, or the glyph
// count; absent without a layout or when the point is outside the bounds.
std::optional<std::size_t> text_hit_index(SharedTextLayout& shared, float point_x, float point_y);

}  // namespace velbrin::ui_rules
