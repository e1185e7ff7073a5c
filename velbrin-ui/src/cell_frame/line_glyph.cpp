/*
 * Doubles a glyph image for a double-width or double-height row by repeating pixels, and cuts a
 * double-height one to the half its row shows. Positions are worked out in the coordinates of the
 * row pair and turned back into the row's own at the end.
 */
#include "cell_frame/line_glyph.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velbrin::cell_frame {

std::optional<GlyphImage> glyph_for_line(const GlyphImage& image, vt::LineSize size,
                                         std::uint32_t cell_height) {
  if (size == vt::LineSize::Single) return image;
  constexpr std::size_t kBytes = 4;
  const bool tall = size != vt::LineSize::DoubleWidth;
  const std::int64_t width = std::int64_t{image.width} * 2;
  // The doubled image's rows, from the top of the row pair (a double-height row's upper row).
  const std::int64_t first = tall ? std::int64_t{image.top} * 2 : image.top;
  const std::int64_t end = first + std::int64_t{image.height} * (tall ? 2 : 1);
  // The part of the pair this row shows.
  const std::int64_t row_top = size == vt::LineSize::DoubleHeightBottom ? cell_height : 0;
  // With cells 20 high, an image at top 5 and 12 high doubles to rows 10 to 34 of the pair: the
  // upper row shows 10 to 20, the lower one 20 to 34.
  const std::int64_t shown_from = tall ? std::max(first, row_top) : first;
  const std::int64_t shown_to = tall ? std::min(end, row_top + std::int64_t{cell_height}) : end;
  const std::int64_t left = std::int64_t{image.left} * 2;
  constexpr std::int64_t kMax = std::numeric_limits<std::uint16_t>::max();
  // The first test also catches a glyph wholly in the other half. The pixel count check keeps the
  // copy below inside the source.
  if (shown_to <= shown_from || width == 0 || width > kMax || shown_to - shown_from > kMax ||
      image.pixels.size() < std::size_t{image.width} * image.height * kBytes ||
      left < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  GlyphImage out;
  out.width = static_cast<std::uint16_t>(width);
  out.height = static_cast<std::uint16_t>(shown_to - shown_from);
  out.left = static_cast<std::int32_t>(left);
  out.top = static_cast<std::int32_t>(shown_from - row_top);
  out.pixels.resize(std::size_t{out.width} * out.height * kBytes);
  for (std::size_t y = 0; y < out.height; ++y) {
    // Continuing that example, the lower row's first line reads source row (20 - 10) / 2 = 5.
    const auto source_row =
        static_cast<std::size_t>((shown_from + static_cast<std::int64_t>(y) - first) / (tall ? 2 : 1));
    const std::uint8_t* source = image.pixels.data() + source_row * image.width * kBytes;
    std::uint8_t* target = out.pixels.data() + y * out.width * kBytes;
    for (std::size_t x = 0; x < out.width; ++x)
      std::memcpy(target + x * kBytes, source + (x / 2) * kBytes, kBytes);
  }
  return out;
}

}  // namespace velbrin::cell_frame
