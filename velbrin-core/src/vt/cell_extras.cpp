/*
 * Marks the clusters and underline colours that cells of both grids and both histories use, then
 * has the screen's tables drop the rest. A new cluster triggers this once the table has grown
 * enough, a new colour only when it gets no slot at first.
 */
#include "vt/cell_extras.h"

#include <array>
#include <vector>

namespace velbrin::vt {
namespace {

struct Marks {
  std::vector<bool> clusters;
  std::array<bool, 256> underlines{};

  void cell(const Cell& cell) {
    point(cell.ch);
    underlines[cell.underline] = true;
  }
  void point(std::uint32_t ch) {
    if (!is_cluster(ch)) return;
    const std::uint32_t index = ch & kClusterIndex;
    // A continuation's index, 0x3FFFFFFF, lies past the table's entries, so the bound check passes
    // over it.
    if (index < clusters.size()) clusters[index] = true;
  }
};

void mark_history(Marks& marks, const HistoryRows& history) {
  for (const ScrollbackRow& row : history) {
    for (const Cell& cell : row.cells) marks.cell(cell);
    for (const char32_t point : row.wide()) marks.point(point & ~kWideLeft);
    marks.cell(row.style);
    marks.cell(row.fill);
    for (const StyleRun& run : row.runs) marks.cell(run.style);
  }
}

}  // namespace

void collect_cell_extras(TerminalScreen& screen) {
  Marks marks;
  marks.clusters.assign(screen.clusters.capacity(), false);
  for (const ScreenGrid* grid : {&screen.primary, &screen.alternate}) {
    for (const Cell& cell : grid->cells) marks.cell(cell);
  }
  mark_history(marks, screen.primary_scrollback);
  mark_history(marks, screen.alternate_scrollback);
  screen.clusters.keep_only(marks.clusters);
  screen.underline_colors.keep_only(marks.underlines);
}

std::uint32_t intern_cluster(TerminalScreen& screen, std::u32string_view points) {
  // Collecting must come before interning: no cell holds the new reference yet, so a later
  // collection would free its entry.
  if (screen.clusters.wants_collection()) collect_cell_extras(screen);
  return screen.clusters.intern(points);
}

std::uint8_t add_underline_color(TerminalScreen& screen, const Color& color) {
  if (color.kind == ColorKind::Default) return 0;
  if (const std::uint8_t slot = screen.underline_colors.slot(color); slot != 0) return slot;
  if (!screen.underline_colors.may_collect()) return 0;
  // Retries once with the freed slots; 0 leaves the cell without its own colour.
  collect_cell_extras(screen);
  return screen.underline_colors.slot(color);
}

}  // namespace velbrin::vt
