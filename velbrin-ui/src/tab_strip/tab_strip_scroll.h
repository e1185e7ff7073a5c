#pragma once

#include <optional>

namespace velbrin::tab_strip {

// A span of the strip's content, in content coordinates.
struct TabSpan {
  float start = 0;
  float end = 0;
};

struct TabStripScrollRequest {
  std::optional<TabSpan> target;  // the tab to keep in view
  float pending_delta = 0;        // added to the offset
  float new_offset = 0;           // written by the step
  bool changed = false;           // written by the step
};

// Brings the target tab into view and applies the pending delta; returns the horizontal offset
// to scroll to when it moved by at least half a pixel.
std::optional<float> tab_strip_keep_in_view(TabStripScrollRequest& request, float visible_width,
                                            float content_width, float current_offset);

}  // namespace velbrin::tab_strip
