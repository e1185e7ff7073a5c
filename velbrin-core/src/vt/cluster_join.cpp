#include "vt/cluster_join.h"

#include <string>
#include <utility>

#include "vt/cell_extras.h"
#include "vt/plain_rows.h"

namespace velbrin::vt {
namespace {

// Gives cell `c` of the cursor's row another character of the same width (a mark may join a
// blank never written). A row printing knew as plain text in one rendition without links stays
// known, no longer as ASCII.
void set_cell_character(ScreenGrid& grid, std::size_t c, std::uint32_t ch) {
  const std::uint16_t storage = grid.row_map[grid.row];
  PlainRow* plain = plain_row(grid, grid.row) != nullptr ? &grid.plain[storage] : nullptr;
  grid.row_cells(grid.row)[c].ch = ch;
  grid.mark_written(grid.row, c + 1u);
  if (plain == nullptr || !plain->runs.empty() || plain->style.link != 0 || c >= plain->end) return;
  plain->ascii = false;
  plain->stamp = grid.damage.stamp(storage);
}

}  // namespace

ClusterGrowth grow_cluster_by_rules(TerminalScreen& screen, std::uint32_t before, std::uint32_t ch) {
  std::u32string points;
  screen.clusters.append_points(points, before);
  if (!continues_cluster(points, static_cast<char32_t>(ch))) return {};
  if (points.size() >= kMaxClusterPoints) return {.ch = before, .joined = true};
  points += static_cast<char32_t>(ch);
  const std::uint32_t joined = intern_cluster(screen, points);
  const bool wide = cluster_is_wide(points);
  screen.clusters.note_join({before, static_cast<char32_t>(ch), joined, wide});
  return {.ch = joined, .joined = true, .wide = wide && screen.grapheme_clusters};
}

SpanJoin join_in_span_by_rules(TerminalScreen& screen, Cell& last, std::uint32_t ch) {
  std::uint32_t last_ch = last.ch;
  return take_span_growth(screen, last, last_ch, ch, grow_cluster_by_rules(screen, last_ch, ch));
}

JoinedCluster join_cluster(TerminalScreen& screen, std::uint32_t ch) {
  screen.joiner_open = false;
  ScreenGrid& grid = screen.active_grid();
  // The cell of the last character printed, as far as the cursor tells: under a pending wrap, or
  // held at the margin without autowrap, the cursor still stands on it.
  const bool on_it = grid.pending_wrap || screen.held_at_margin == CellPlace{grid.row, grid.col};
  if (!on_it && grid.col == 0) return {};
  std::size_t c = on_it ? grid.col : grid.col - 1u;
  const auto cells = std::as_const(grid).row_cells(grid.row);
  if (c >= cells.size()) return {};
  while (c > 0 && is_cluster_continuation(cells[c].ch)) --c;
  if (cells[c].width == 0 && c > 0) --c;
  const Cell& cell = cells[c];
  if (cell.width == 0 || cell.ch == 0) return {};
  const ClusterGrowth growth = grow_cluster(screen, cell.ch, ch);
  if (!growth.joined) return {};
  // A full cluster drops what comes after it, a joiner too.
  if (growth.ch == cell.ch) return {true, false, c};
  set_cell_character(grid, c, growth.ch);
  screen.joiner_open = ch == 0x200D;
  return {true, cell.width == 1 && growth.wide, c};
}

}  // namespace velbrin::vt
