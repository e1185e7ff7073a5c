#pragma once

// What a row's cell quads were built from, and where in them the builder could have begun again,
// so that a row whose cells changed in a few columns is built again only around them: a key's
// echo changes one cell of its row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "cell/row_quads.h"
#include "vt/screen.h"

namespace velbrin::cell_frame {

struct RowCells {
  using Counts = std::array<std::uint32_t, cell::kQuadLayers>;
  // A mark where the builder could not begin again.
  static constexpr std::uint32_t kOpen = std::numeric_limits<std::uint32_t>::max();

  std::vector<vt::Cell> cells;  // up to the last cell drawn
  vt::LineSize size = vt::LineSize::Single;
  // One per column up to cells.size(): how many quads of each layer the cells before it gave,
  // when nothing they began was still open there (a background run, a decoration, a cluster
  // continuing); kOpen first where something was.
  std::vector<Counts> marks;
  Counts end{};  // the quads all the cells gave, before the row's link underlines

  static bool open(const Counts& mark) { return mark[0] == kOpen; }
};

// The columns [first, last] of the cells that may give other quads than `before` gave; none when
// every cell gives the same. A cell holding a cluster or an underline colour names it by a slot
// that may stand for another one by now, so it always counts as changed.
struct CellSpan {
  std::size_t first = 0;
  std::size_t last = 0;
};
std::optional<CellSpan> changed_cells(std::span<const vt::Cell> before, std::span<const vt::Cell> now);

// The last column before `first_changed` (0 at the least) where the builder could begin again with the quads
// built before it kept: a glyph looks at the cell after its own to see whether a cluster goes on, so the
// cells before a changed one are built again from the one before it.
std::size_t restart_column(const RowCells& before, std::size_t first_changed);

}  // namespace velbrin::cell_frame
