#pragma once

// The underline colours (SGR 58) a screen's cells use: a cell keeps a one-byte slot, 0 for the
// text colour, n for the table's colour n - 1. Slots no cell uses any more are freed in bulk
// (see collect_cell_extras) when the table is full.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vt/color.h"

namespace velbrin::vt {

class UnderlineColors {
 public:
  static constexpr std::size_t kSlots = 255;

  // The slot of `color` (0 for the default colour, and when the table is full).
  std::uint8_t slot(const Color& color) {
    if (color.kind == ColorKind::Default) return 0;
    if (last_slot_ != 0 && colors_[last_slot_ - 1] == color && used_[last_slot_ - 1]) return last_slot_;
    return find_or_add(color);
  }
  // The colour of a slot (the default colour for 0 or a free slot).
  Color color(std::uint8_t slot) const { return slot != 0 && used_[slot - 1] ? colors_[slot - 1] : Color{}; }
  bool full() const { return count_ == kSlots; }
  // Whether freeing unused slots may make room: not again for a while after a collection that
  // left every slot in use.
  bool may_collect() {
    if (collect_wait_ == 0) return true;
    --collect_wait_;
    return false;
  }
  // Frees every slot not marked in `used` (indexed by slot).
  void keep_only(const std::array<bool, 256>& used);

  friend bool operator==(const UnderlineColors&, const UnderlineColors&) = default;

 private:
  std::uint8_t find_or_add(const Color& color);

  std::array<Color, kSlots> colors_{};
  std::array<bool, kSlots> used_{};
  std::size_t count_ = 0;
  std::uint8_t last_slot_ = 0;
  std::uint32_t collect_wait_ = 0;
};

}  // namespace velbrin::vt
