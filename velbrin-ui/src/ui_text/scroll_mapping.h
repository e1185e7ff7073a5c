#pragma once

// The mapping between a pointer on a vertical scroll bar and an offset counted back from the end of
// the content (0 is the end).

#include <cstdint>

namespace velbrin::ui_text {

// The offset that puts the handle's centre under the pointer.
std::uint32_t scroll_offset_at_pointer(float pointer, float handle_length, float track_length,
                                       std::uint32_t max_offset);

struct ScrollDrag {
  float start_pointer = 0;
  std::uint32_t start_offset = 0;
  std::uint32_t max_offset = 0;
  float track_length = 0;
  float handle_length = 0;
};

// The offset after the handle moved as far as the pointer did since the drag began.
std::uint32_t scroll_offset_after_drag(const ScrollDrag& drag, float pointer);

}  // namespace velbrin::ui_text
