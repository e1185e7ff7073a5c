#include "vt/cluster_join.h"

#include <string>
#include <utility>

#include "vt/cell_extras.h"

namespace velbrin::vt {

JoinedCluster join_cluster(TerminalScreen& screen, std::uint32_t ch) {
  screen.joiner_open = false;
  ScreenGrid& grid = screen.active_grid();
  // The cell of the last character printed, as far as the cursor tells: under a pending wrap the
  // cursor still stands on it.
  if (!grid.pending_wrap && grid.col == 0) return {};
  std::size_t c = grid.pending_wrap ? grid.col : grid.col - 1u;
  const auto cells = std::as_const(grid).row_cells(grid.row);
  if (c >= cells.size()) return {};
  if (cells[c].width == 0 && c > 0) --c;
  const Cell& cell = cells[c];
  if (cell.width == 0 || cell.ch == 0) return {};
  std::u32string points;
  screen.clusters.append_points(points, cell.ch);
  if (!continues_cluster(points, static_cast<char32_t>(ch))) return {};
  if (points.size() >= kMaxClusterPoints) return {true, false, c};
  points += static_cast<char32_t>(ch);
  const std::uint32_t joined = intern_cluster(screen, points);
  grid.row_cells(grid.row)[c].ch = joined;
  screen.joiner_open = ch == 0x200D;
  return {true, cell.width == 1 && cluster_is_wide(points), c};
}

}  // namespace velbrin::vt
