/*
 * Turns grid and history cells into plain text that tests can compare. Visible rows and history
 * rows share one conversion, and the cluster table goes along because a cell's character may stand
 * for a whole cluster.
 */
#include "vt_harness.h"

#include <string>

#include "base/utf8.h"

namespace velbrin::vt::testing {
namespace {

std::string cells_text(std::span<const Cell> cells, const ClusterTable& clusters) {
  std::string out;
  for (const Cell& cell : cells) {
    // Adds nothing for the second half of a wide character, so a row's text can have fewer
    // characters than the grid has columns.
    if (cell.width == 0) continue;
    if (cell.ch == 0) {
      out += '?';
    } else {
      append_cell_text(out, cell.ch, clusters);
    }
  }
  return out;
}

std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string encode_utf8(std::uint32_t cp) {
  std::string out;
  append_utf8(out, static_cast<char32_t>(cp));
  return out;
}

std::string Harness::row_text(std::uint16_t row) const {
  return cells_text(shared->screen.active_grid().row_cells(row), shared->screen.clusters);
}

std::string Harness::screen_text() const {
  std::string out;
  const ScreenGrid& g = shared->screen.active_grid();
  for (std::uint16_t r = 0; r < g.rows; ++r) {
    if (r > 0) out += '|';
    out += trim_right(row_text(r));
  }
  return out;
}

std::string Harness::history_text(std::size_t index) const {
  // Follows the active screen, as row_text does, so both read from the same side.
  const auto& history = shared->screen.alternate_active ? shared->screen.alternate_scrollback
                                                        : shared->screen.primary_scrollback;
  // A row that is not there reads as a text no row can have, so the comparison fails.
  if (index >= history.size()) return "(no history row " + std::to_string(index) + ")";
  return trim_right(cells_text(expand_row(history[index]), shared->screen.clusters));
}

}  // namespace velbrin::vt::testing
