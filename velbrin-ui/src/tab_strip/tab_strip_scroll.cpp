/*
 * Works out a strip's next offset: bring the target into view, add the pending delta, then clamp
 * and round to whole pixels.
 */
#include "tab_strip/tab_strip_scroll.h"

#include <algorithm>
#include <cmath>

namespace velbrin::tab_strip {

std::optional<float> tab_strip_keep_in_view(TabStripScrollRequest& request, float visible_width,
                                            float content_width, float current_offset) {
  const float largest = std::max(content_width - visible_width, 0.0f);
  const float current = std::clamp(current_offset, 0.0f, largest);
  float offset = current;
  if (request.target) {
    const TabSpan target = *request.target;
    // A target wider than the view shows its start. With 300 visible at offset 100, a target of
    // 350 to 450 gives 150.
    if (current > target.start || target.end - target.start > visible_width) {
      offset = target.start;
    } else if (target.end > current + visible_width) {
      offset = target.end - visible_width;
    }
    offset = std::clamp(offset, 0.0f, largest);
  }
  offset = std::round(std::min(std::max(offset + request.pending_delta, 0.0f), largest));
  request.new_offset = offset;
  // Compared with the unclamped input, so an offset left beyond shrunken content counts as
  // changed.
  request.changed = std::abs(offset - current_offset) >= 0.5f;
  if (!request.changed) return std::nullopt;
  return offset;
}

}  // namespace velbrin::tab_strip
