#pragma once

// Cell quads painted on the processor with the cell programs' maths (both blend variants) at
// content scale 1, into 32-bit words as the pictures keep them (blue in the low byte). Where the
// GL driver itself rasterizes on the processor, a few changed cells cost less painted here than
// through its pipeline and its threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "atlas/glyph_atlas.h"
#include "cell/quad.h"

namespace velbrin::gpu {

// Rows [first, end) of a picture `width` pixels wide; row `first` at `first_row`, each next row
// `stride` words on (negative for rows kept bottom-up). Only columns [left, right) of them are
// painted; the others are left as they are.
struct CpuRows {
  std::uint32_t* first_row = nullptr;
  std::ptrdiff_t stride = 0;
  std::uint32_t width = 0;
  std::uint32_t first = 0, end = 0;
  std::uint32_t left = 0, right = std::numeric_limits<std::uint32_t>::max();
  // Every painted word opaque, for a picture whose window shows no alpha.
  bool opaque = false;

  std::uint32_t* row(std::uint32_t y) const { return first_row + std::ptrdiff_t(y - first) * stride; }
};

class TintBlend;

// The blends of the last few text colours painted, kept from one paint to the next: text coloured
// by its syntax alternates between a handful, and a flood's frames meet the same ones again and
// again. What the programs' gamma or the blend variant changes is worked out anew.
class TintBlends {
 public:
  TintBlends();
  ~TintBlends();

  // Stays where it is until the next call.
  TintBlend& of(const std::array<float, 4>& color, const cell::Uniforms& uniforms, bool dual_source);

 private:
  static constexpr std::size_t kKept = 8;

  std::vector<TintBlend> tints_;
  cell::Uniforms uniforms_{};
  bool dual_source_ = false;
  std::size_t next_ = 0;
};

// Clears the rows' columns to `background` and draws over them, in order, what of `quads` reaches them, as
// the cell programs draw at content scale 1 over a target placed at the picture's top-left. False,
// with the rows untouched, when a quad reaching them is one the programs' maths here do not cover
// (a curly line): GL draws them then.
bool paint_cells(std::span<const cell::Quad> quads, const cell::Uniforms& uniforms,
                 const std::array<float, 4>& background, const atlas::GlyphAtlas& atlas, bool dual_source,
                 const CpuRows& rows, TintBlends& tints);

}  // namespace velbrin::gpu
