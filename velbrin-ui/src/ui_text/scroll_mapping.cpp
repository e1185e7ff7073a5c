/*
 * Turns pointer positions on a scroll bar into offsets counted from the end, so moving down the
 * track lowers the offset. Both mappings work in double and finish in offset_in_range, which
 * rounds and clamps.
 */
#include "ui_text/scroll_mapping.h"

#include <algorithm>
#include <cmath>

namespace velbrin::ui_text {
namespace {

std::uint32_t offset_in_range(double value, std::uint32_t max_offset) {
  if (std::isnan(value)) return 0;
  double rounded = std::round(std::max(value, 0.0));
  return static_cast<std::uint32_t>(std::min(rounded, static_cast<double>(max_offset)));
}

}  // namespace

std::uint32_t scroll_offset_at_pointer(float pointer, float handle_length, float track_length,
                                       std::uint32_t max_offset) {
  float usable = std::max(track_length - handle_length, 1.0f);
  float position = std::max(pointer - 0.5f * handle_length, 0.0f);
  // Track 100, handle 20, max_offset 200 and pointer 30 give usable 80, position 20, fraction 0.75
  // and offset 150.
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
