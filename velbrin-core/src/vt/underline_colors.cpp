/*
 * Finds, adds and bulk-frees underline colours in a fixed table, where a slot number is the table
 * index plus one.
 */
#include "vt/underline_colors.h"

namespace velbrin::vt {

std::uint8_t UnderlineColors::find_or_add(const Color& color) {
  std::size_t free_slot = kSlots;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (!used_[i]) {
      if (free_slot == kSlots) free_slot = i;
      continue;
    }
    if (colors_[i] == color) {
      last_slot_ = static_cast<std::uint8_t>(i + 1);
      return last_slot_;
    }
  }
  if (free_slot == kSlots) return 0;
  colors_[free_slot] = color;
  used_[free_slot] = true;
  ++count_;
  last_slot_ = static_cast<std::uint8_t>(free_slot + 1);
  return last_slot_;
}

void UnderlineColors::keep_only(const std::array<bool, 256>& used) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (!used_[i] || used[i + 1]) continue;
    used_[i] = false;
    colors_[i] = Color{};
    --count_;
  }
  last_slot_ = 0;
  // Only a table still full after freeing waits: the next 1024 may_collect calls answer false,
  // then it answers true again.
  collect_wait_ = full() ? 1024 : 0;
}

}  // namespace velbrin::vt
