#include "vt/screen_text.h"

#include "textutil/utf32.h"

namespace velbrin::vt {

std::string screen_row_text(const TerminalScreen& screen, std::uint16_t row) {
  const ScreenGrid& grid = screen.active_grid();
  std::string text;
  // Past the row's written extent every cell is a blank, which the trim below drops anyway.
  for (const Cell& cell : grid.row_cells(row).first(grid.written_end(row))) {
    if (cell.width == 0) continue;
    append_cell_text(text, cell.ch, screen.clusters);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool screen_contains_text(const TerminalScreen& screen, std::string_view needle) {
  if (needle.empty()) return false;
  const std::string lowered = textutil::ascii_lower(needle);
  for (std::uint16_t row = 0; row < screen.rows; ++row) {
    if (textutil::ascii_lower(screen_row_text(screen, row)).find(lowered) != std::string::npos) return true;
  }
  return false;
}

}  // namespace velbrin::vt
