#pragma once

// A logical line held as text while a reflow re-wraps it. History rows stored as one-byte text or
// as code points stay text (one code point per column as the history stores them, each run of
// one rendition stored once from its offset): they are appended and cut by offsets, never
// expanded into cells and compacted again. Rows stored as cells, and the grid's rows, are kept as
// cells before the text; a row of cells that comes after text turns the text into cells first.
// It gives the very rows CellLine gives.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vt/reflow_rows.h"
#include "vt/screen.h"

namespace velbrin::vt {

class TextLine {
 public:
  // A history row that is a line by itself and shorter than the new width is moved over as it is.
  static constexpr bool kMovesShortLoneRows = true;
  // Lines whose rows would all fall off the history at once are counted, not put together.
  static constexpr bool kSkipsLostLines = true;
  static constexpr bool kSplitsLoneRowsInPlace = true;
  std::size_t size() const { return cells_.size() + text_.size(); }
  bool empty() const { return size() == 0; }
  void clear();
  void append_cells(std::span<const Cell> cells);
  // A history row's cells. A row that ends its line may leave out its trailing default blanks:
  // they are trimmed from the line anyway.
  void append_history_row(const ScrollbackRow& row, bool ends_line);
  // The length left when trailing default blanks are trimmed, at least min(keep, size()).
  std::size_t trimmed_length(std::size_t keep) const;
  Cell cell(std::size_t i) const;
  std::uint8_t cell_width(std::size_t i) const {
    if (i < cells_.size()) return cells_.items()[i].width;
    const char32_t point = text_[i - cells_.size()];
    return point == kRightHalf ? 0 : (point & kWideLeft) != 0 ? 2 : 1;
  }
  std::size_t row_end(std::size_t start, std::uint16_t width, std::size_t length) const;
  // Writes cells [start, end) as a history row of `width` columns into `out` (a blank row).
  void row(std::size_t start, std::size_t end, std::uint16_t width, RowPool& pool, ScrollbackRow& out);

 private:
  struct Run {
    std::size_t start = 0;  // offset into the text
    Cell style;             // character 0
  };
  // The runs that hold a stretch of text, first and last.
  struct RunRange {
    std::size_t first = 0;
    std::size_t last = 0;
  };

  // The text from offset `at` (the text's end, or where text about to be added goes) is in `style`.
  // Inline (defined where it is used): it runs for every run of every history row appended.
  [[gnu::always_inline]] inline void use_style(std::size_t at, const Cell& style);
  void move_text_to_cells();
  // The run that holds text offset `at`.
  std::size_t run_at(std::size_t at) const;
  void expand_text(std::size_t from, std::size_t end, Cell* out) const;
  // The end left when the text cells of [from, end) equal to `value` are trimmed from its end.
  std::size_t trim_text(std::size_t from, std::size_t end, const Cell& value) const;
  // trim_text of [from, last) by the cell at text offset `last`, which is in run `run`.
  std::size_t trim_before(std::size_t from, std::size_t last, std::size_t run) const;
  // The runs of text [start, start + keep).
  RunRange runs_of(std::size_t start, std::size_t keep) const;
  // The runs `runs` of text from `start` on added to a row's runs, from the row's offset `base`.
  void add_runs(std::size_t start, std::size_t base, RunRange runs, ScrollbackRow& row) const;
  // Text [start, start + keep), all ASCII, in runs `runs`, added to a row stored as text.
  void add_text(std::size_t start, std::size_t keep, RunRange runs, ScrollbackRow& row) const;
  bool is_ascii(std::size_t start, std::size_t end) const;
  void text_row(std::size_t start, std::size_t end, std::size_t width, RowPool& pool, ScrollbackRow& row);
  void mixed_row(std::size_t start, std::size_t end, std::size_t width, RowPool& pool, ScrollbackRow& row);
  void expanded_row(std::size_t start, std::size_t end, std::size_t width, RowPool& pool, ScrollbackRow& row);

  CellBuffer cells_;
  PlainBuffer<char32_t> text_;  // code points as ScrollbackRow::wide holds them
  // The text from here on came from rows stored as one-byte text: all ASCII.
  std::size_t ascii_from_ = 0;
  // Renditions of the text: the first from offset 0, each later one from the first cell whose
  // rendition differs byte for byte from the run before (as store_compact_text makes them).
  std::vector<Run> runs_;
  CellBuffer scratch_;         // a row that takes cells and text, expanded
  ScrollbackRow scratch_row_;  // the cells part of such a row, compacted
};

}  // namespace velbrin::vt
