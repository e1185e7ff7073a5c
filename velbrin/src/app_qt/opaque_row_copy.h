#pragma once

// One row of a frame read back from OpenGL, copied into the picture the window shows: only from
// its first changed pixel to its last, and opaque, as the window shows no alpha that a translucent
// background would leave.

#include <cstdint>
#include <span>

namespace velbrin::app_qt {

// Columns [first, end) of a row; empty when first >= end.
struct RowColumns {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  friend bool operator==(const RowColumns&, const RowColumns&) = default;
};

// How a drawn row's words hold their bytes: blue first as the picture keeps them, or red first as
// OpenGL reads them back, to be swapped as they are compared and copied.
enum class DrawnOrder { blue_first, red_first };

// Copies `drawn`, made opaque (and blue first), into `shown` (as long) where they differ; the
// columns copied, the first and last of them changed, none when the row is unchanged.
RowColumns copy_opaque_changes(std::span<const std::uint32_t> drawn, std::span<std::uint32_t> shown,
                               DrawnOrder order = DrawnOrder::blue_first);

}  // namespace velbrin::app_qt
