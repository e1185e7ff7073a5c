#include "vt/reflow_line_count.h"

#include <algorithm>
#include <vector>

#include "vt/reflow_rows.h"

namespace velbrin::vt {
namespace {

constexpr Cell kDefaultBlank = blank_cell();

bool wide_left(char32_t point) { return (point & kWideLeft) != 0 && point != kRightHalf; }

// A line as the re-wrap would hold it, reduced to what its cut depends on: its length once
// trailing default blanks are trimmed, and its rows, to look up whether a cell where a row would
// end starts a wide character.
class LineCounter {
 public:
  // Adds a history row as the re-wrap appends it; false for a row whose fill is wide, and at one
  // column for a row that may hold wide characters.
  bool append(const ScrollbackRow& row, bool ends_line, std::uint16_t width) {
    // The re-wrap leaves out the blank a wide character that moved on left at a row's end.
    const std::size_t row_width = !ends_line && ends_in_wrap_pad(row) ? row.width - 1 : row.width;
    const std::size_t all_stored = row.stored();
    const std::size_t stored = std::min<std::size_t>(all_stored, row_width);
    const bool blank_fill = row.fill == kDefaultBlank;
    const std::size_t fill = ends_line && blank_fill ? 0 : row_width - stored;
    if (fill != 0 && row.fill.width == 2) return false;
    if (may_hold_wide(row)) {
      if (width < 2) return false;
      pieces_.push_back({length_, stored, &row});
    }
    if (fill != 0 && !blank_fill) {
      kept_ = length_ + stored + fill;
    } else if (blank_fill && stored == all_stored) {
      // Stored cells end with one that differs from the fill (see ScrollbackRow), so none of
      // them is trimmed: the row's cells are not read, which keeps this pass off their storage.
      if (stored > 0) kept_ = length_ + stored;
    } else {
      std::size_t end = stored;
      while (end > 0 && row.stored_cell(end - 1) == kDefaultBlank) --end;
      if (end > 0) kept_ = length_ + end;
    }
    length_ += stored + fill;
    return true;
  }

  // The rows the trimmed line is cut into at `width`: as many cells as fit, a wide character
  // that would cross the edge left for the next row. At one column, only for a line without
  // rows that may hold wide characters (each of which would take a row with the cells after it).
  std::size_t rows(std::uint16_t width) const {
    if (kept_ == 0) return 1;
    // Only a row that may hold wide characters can move a cut: past the last one, rows are full.
    const std::size_t wide_end = pieces_.empty() ? 0 : pieces_.back().start + pieces_.back().stored;
    std::size_t rows = 0;
    std::size_t piece = 0;
    std::size_t start = 0;
    for (; start < kept_ && start + width <= wide_end; ++rows) {
      std::size_t end = std::min(kept_, start + width);
      if (end == start + width) {
        while (pieces_[piece].start + pieces_[piece].stored < end && piece + 1 < pieces_.size()) ++piece;
        if (starts_wide(pieces_[piece], end - 1)) --end;
      }
      start = end;
    }
    return start < kept_ ? rows + (kept_ - start + width - 1) / width : rows;
  }

  void clear() {
    length_ = 0;
    kept_ = 0;
    pieces_.clear();
  }

 private:
  // A row that may hold wide characters: its stored cells in the line.
  struct Piece {
    std::size_t start = 0;   // the row's first cell in the line
    std::size_t stored = 0;  // its stored cells; the fill after them is never wide
    const ScrollbackRow* row = nullptr;
  };

  // Rows stored as one-byte text hold one-column characters only, and rows without stored cells
  // only their fill, which is never wide.
  static bool may_hold_wide(const ScrollbackRow& row) { return row.text().empty() && row.stored() != 0; }

  static bool starts_wide(const Piece& piece, std::size_t at) {
    if (at < piece.start || at - piece.start >= piece.stored) return false;
    const std::size_t i = at - piece.start;
    const ScrollbackRow& row = *piece.row;
    if (!row.compact()) return row.cells[i].width == 2;
    const std::u32string_view points = row.wide();
    return i < points.size() && wide_left(points[i]);
  }

  std::size_t length_ = 0;
  std::size_t kept_ = 0;
  std::vector<Piece> pieces_;
};

}  // namespace

LostLines lost_history_lines(const HistoryRows& history, const WrapFlags& flags, std::uint16_t width,
                             std::uint64_t keep) {
  if (width == 0) return {};
  // Per whole line: the history row after it and the new rows it comes to.
  std::vector<LostLines> lines;
  LineCounter line;
  std::size_t total = 0;
  for (std::size_t i = 0; i < history.size(); ++i) {
    const bool continues = i < flags.size() && flags[i] != 0;
    if (!line.append(history[i], !continues, width)) return {};
    if (continues) continue;
    const std::size_t rows = line.rows(width);
    lines.push_back({i + 1, rows});
    total += rows;
    line.clear();
  }
  if (total <= keep) return {};
  const std::size_t lost = total - keep;
  LostLines result;
  for (const LostLines& whole : lines) {
    if (result.new_rows + whole.new_rows > lost) break;
    result = {whole.history_rows, result.new_rows + whole.new_rows};
  }
  return result;
}

}  // namespace velbrin::vt
