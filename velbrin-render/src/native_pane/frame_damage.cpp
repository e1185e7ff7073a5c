/*
 * Compares a new frame with the picture on screen row by row and brings that picture up to date in
 * the same pass. A changed row is copied and joined to the open band, which an unchanged row
 * closes; too long a list then collapses into one band. Since `shown` is already updated on
 * return, bands that are not sent to the screen are not reported again.
 */
#include "native_pane/frame_damage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace velbrin::native_pane {
namespace {

struct Columns {
  std::uint32_t first = 0, last = 0;  // inclusive
};

// The changed columns of one row; none when it is unchanged.
std::optional<Columns> changed_columns(const std::uint32_t* drawn, const std::uint32_t* shown,
                                       std::uint32_t width) {
  if (std::memcmp(drawn, shown, std::size_t{width} * sizeof(std::uint32_t)) == 0) return std::nullopt;
  // The rows are known to differ here, so both unbounded scans stop at a differing pixel; equal
  // pixels between the two ends are included.
  Columns columns;
  while (drawn[columns.first] == shown[columns.first]) ++columns.first;
  columns.last = width - 1;
  while (drawn[columns.last] == shown[columns.last]) --columns.last;
  return columns;
}

const std::uint32_t* row_of(const PixelRows& rows, std::uint32_t y) {
  // With a height of 4 and `bottom_up`, y 0 reads stored row 3.
  const std::uint32_t stored = rows.bottom_up ? rows.height - 1 - y : y;
  return rows.pixels.data() + std::size_t{stored} * rows.width;
}

std::vector<DamageBand> merged(std::vector<DamageBand> bands) {
  if (bands.size() <= kMaxDamageBands) return bands;
  DamageBand all = bands.front();
  std::uint32_t right = all.x + all.width;
  for (const DamageBand& band : bands) {
    all.x = std::min(all.x, band.x);
    right = std::max(right, band.x + band.width);
  }
  all.width = right - all.x;
  // Bands arrive in row order, so the last one ends lowest.
  all.height = bands.back().y + bands.back().height - all.y;
  return {all};
}

}  // namespace

std::vector<DamageBand> take_damage(const PixelRows& drawn, std::span<std::uint32_t> shown) {
  std::vector<DamageBand> bands;
  const std::size_t size = std::size_t{drawn.width} * drawn.height;
  // This also keeps `width - 1` and the row pointers in range below.
  if (size == 0 || drawn.pixels.size() != size || shown.size() != size) return bands;
  std::optional<DamageBand> open;
  std::uint32_t open_right = 0;
  for (std::uint32_t y = 0; y < drawn.height; ++y) {
    const std::uint32_t* source = row_of(drawn, y);
    std::uint32_t* target = shown.data() + std::size_t{y} * drawn.width;
    const std::optional<Columns> columns = changed_columns(source, target, drawn.width);
    if (!columns) {
      if (open) bands.push_back(*std::exchange(open, std::nullopt));
      continue;
    }
    std::memcpy(target + columns->first, source + columns->first,
                std::size_t{columns->last - columns->first + 1} * sizeof(std::uint32_t));
    if (!open) {
      open = DamageBand{columns->first, y, 0, 0};
      open_right = columns->last + 1;
    }
    // Row 5 changed in columns 10 to 12 and row 6 in 3 to 4 give x 3, right edge 13, width 10 and
    // height 2.
    open->x = std::min(open->x, columns->first);
    open_right = std::max(open_right, columns->last + 1);
    open->width = open_right - open->x;
    open->height = y + 1 - open->y;
  }
  if (open) bands.push_back(*open);
  return merged(std::move(bands));
}

}  // namespace velbrin::native_pane
