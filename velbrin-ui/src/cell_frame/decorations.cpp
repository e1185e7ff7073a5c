#include "cell_frame/decorations.h"

#include <algorithm>

namespace velbrin::cell_frame {
namespace {

// The line thickness of a cell `cell_height` pixels high.
std::uint32_t decoration_thickness(std::uint32_t cell_height) {
  return std::max<std::uint32_t>(1, cell_height / 18);
}

}  // namespace

std::array<std::optional<DecorationBand>, 3> decoration_bands(vt::CellAttrs attrs,
                                                              std::uint32_t cell_height) {
  std::array<std::optional<DecorationBand>, 3> bands;
  if (cell_height == 0) return bands;
  const std::uint32_t t = decoration_thickness(cell_height);
  // Bands never reach above the cell's top; a cell too small for one clips it to its rows.
  auto band = [cell_height](std::int64_t top, std::uint32_t height, cell::DecorationStyle style) {
    const auto clamped = static_cast<std::uint32_t>(std::clamp<std::int64_t>(top, 0, cell_height - 1));
    return DecorationBand{clamped, std::min(height, cell_height - clamped), style};
  };
  const std::int64_t h = cell_height;
  switch (vt::underline_style(attrs)) {
    case vt::UnderlineStyle::none:
      break;
    case vt::UnderlineStyle::single:
      bands[kUnderlineSlot] = band(h - 2 * t, t, cell::DECORATION_SOLID);
      break;
    case vt::UnderlineStyle::double_line:
      bands[kUnderlineSlot] = band(h - 4 * t, 3 * t, cell::DECORATION_DOUBLE);
      break;
    case vt::UnderlineStyle::curly:
      bands[kUnderlineSlot] = band(h - 4 * t, 3 * t, cell::DECORATION_CURLY);
      break;
    case vt::UnderlineStyle::dotted:
      bands[kUnderlineSlot] = band(h - 2 * t, t, cell::DECORATION_DOTTED);
      break;
    case vt::UnderlineStyle::dashed:
      bands[kUnderlineSlot] = band(h - 2 * t, t, cell::DECORATION_DASHED);
      break;
  }
  // Through the middle of the lower-case letters, a little below the cell's middle.
  if ((attrs & vt::attrs::STRIKETHROUGH) != 0)
    bands[kStrikeSlot] = band(h * 17 / 32 - t / 2, t, cell::DECORATION_SOLID);
  if ((attrs & vt::attrs::OVERLINE) != 0) bands[kOverlineSlot] = band(0, t, cell::DECORATION_SOLID);
  return bands;
}

}  // namespace velbrin::cell_frame
