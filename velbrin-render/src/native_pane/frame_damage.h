#pragma once

// What a new frame changed against the picture on screen, as bands of rows: a present sends only
// those bands, so a typed key or a blinking cursor costs a cell's pixels, not the pane's.

#include <cstdint>
#include <span>
#include <vector>

namespace velbrin::native_pane {

struct DamageBand {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;  // pixels from the top-left corner
  friend bool operator==(const DamageBand&, const DamageBand&) = default;
};

// Pixels of 32 bits, `width` to a row.
struct PixelRows {
  std::span<const std::uint32_t> pixels;
  std::uint32_t width = 0, height = 0;
  bool bottom_up = false;  // rows stored last first, as OpenGL reads them back
};

// Beyond this many bands one band spans them all: each band is a request of its own.
inline constexpr std::size_t kMaxDamageBands = 8;

// Copies into `shown` (the picture on screen, rows top-down, as large as `drawn`) every pixel of
// `drawn` that differs, and returns where they lie: runs of changed rows, each as wide as its
// changed columns. None when the frames are equal or their sizes differ.
std::vector<DamageBand> take_damage(const PixelRows& drawn, std::span<std::uint32_t> shown);

}  // namespace velbrin::native_pane
