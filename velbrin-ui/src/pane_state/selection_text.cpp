/*
 * Turns terminal cells into text for copying, prompt editing and searching, choosing history or
 * grid by comparing a line number with the active history's length. Copying and the prompt check
 * fetch rows through `row_cells_at`, while the search builder reads them directly and streams them
 * through a writer into one growing line. Copying and searching both ask `row_wrapped_at` where a
 * logical line ends. Nothing is kept between calls, so a line number holds only while the history
 * stays as it was.
 */
#include "pane_state/selection_text.h"

#include <algorithm>
#include <limits>

namespace velbrin::pane_state {
namespace {

// Writes the character's UTF-8 form (a replacement character for what is not one); returns
// the byte count, at most four.
std::size_t encode_utf8(std::uint32_t ch, char* out) {
  // Surrogates and values past the Unicode range have no encoding of their own: 0xD800 becomes
  // 0xFFFD and is written as the three bytes EF BF BD.
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out[0] = static_cast<char>(ch);
    return 1;
  }
  if (ch < 0x800) {
    out[0] = static_cast<char>(0xC0 | (ch >> 6));
    out[1] = static_cast<char>(0x80 | (ch & 0x3F));
    return 2;
  }
  if (ch < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (ch >> 18));
  out[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (ch & 0x3F));
  return 4;
}

// Drops trailing spaces and tabs; true when any were dropped.
bool trim_trailing_blanks(std::string& text) {
  // "ab" with two spaces after it finds index 1 and is cut to length 2. Text of blanks alone finds
  // nothing and is emptied, while text already empty reports false.
  const std::size_t kept = text.find_last_not_of(" \t");
  const std::size_t length = kept == std::string::npos ? 0 : kept + 1;
  const bool trimmed = length != text.size();
  text.resize(length);
  return trimmed;
}

// Tests the same flag as the wrap-flag selector below, so that rows and flags come from the same
// grid.
const vt::HistoryRows& active_scrollback(const vt::TerminalScreen& screen) {
  return screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
}

const vt::WrapFlags& active_scrollback_wrapped(const vt::TerminalScreen& screen) {
  return screen.alternate_active ? screen.alternate_scrollback_wrapped : screen.primary_scrollback_wrapped;
}

// The characters of a row from column 0 that spell the marker; the column after it.
std::optional<std::size_t> marker_end(std::span<const vt::Cell> cells, std::string_view marker) {
  std::size_t column = 0;
  std::size_t index = 0;
  while (index < marker.size()) {
    const auto lead = static_cast<unsigned char>(marker[index]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A marker cut off inside a sequence must not be read past its end.
    length = std::min(length, marker.size() - index);
    // The shifted mask keeps the lead byte's payload bits: for E2 9D AF the length is 3, the mask
    // 0x0F, and the loop goes from 0x2 through 0x9D to 0x276F.
    std::uint32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(marker[index + k]) & 0x3F);
    index += length;
    // A right half cannot match, and stepping by the cell's width passes over it after a wide
    // character. A row shorter than the marker counts as a mismatch.
    if (column >= cells.size() || cells[column].ch != ch || cells[column].width == 0) return std::nullopt;
    column += cells[column].width;
  }
  return column;
}

// Characters (cells other than right halves) in [from, to); absent when a bound lies outside.
std::optional<std::size_t> characters_between(std::span<const vt::Cell> cells, std::size_t from,
                                              std::size_t to) {
  // Bounds are refused, not clamped as in `append_cells_text`, so the prompt check gives up
  // instead of returning a wrong count. Equal bounds inside the row give 0.
  if (from > to || to > cells.size()) return std::nullopt;
  return static_cast<std::size_t>(std::count_if(cells.begin() + static_cast<std::ptrdiff_t>(from),
                                                cells.begin() + static_cast<std::ptrdiff_t>(to),
                                                [](const vt::Cell& cell) { return cell.width != 0; }));
}

}  // namespace

std::uint64_t active_scrollback_length(const vt::TerminalScreen& screen) {
  return active_scrollback(screen).size();
}

// For a history row the result views `scratch`, so the next call with the same vector overwrites
// it; a screen row is a view of the grid itself and leaves `scratch` alone.
std::span<const vt::Cell> row_cells_at(const vt::TerminalScreen& screen, std::uint64_t line,
                                       std::vector<vt::Cell>& scratch) {
  const auto& history = active_scrollback(screen);
  if (line < history.size()) {
    const vt::ScrollbackRow& row = history[line];
    const std::size_t width = static_cast<std::size_t>(std::min<std::uint64_t>(row.width, 65535));
    scratch.resize(width);
    vt::expand_row_into(row, scratch);
    return scratch;
  }
  const vt::ScreenGrid& grid = screen.active_grid();
  const std::uint64_t screen_row = line - history.size();
  // Checked before the narrowing below, where row 65536 would turn into row 0.
  if (screen_row >= grid.rows) return {};
  return grid.row_cells(static_cast<std::uint16_t>(screen_row));
}

bool row_wrapped_at(const vt::TerminalScreen& screen, std::uint64_t line) {
  const auto& wrapped = active_scrollback_wrapped(screen);
  const std::uint64_t history = active_scrollback(screen).size();
  if (line < history) return line < wrapped.size() && wrapped[line];
  const vt::ScreenGrid& grid = screen.active_grid();
  const std::uint64_t screen_row = line - history;
  return screen_row < grid.wrapped.size() && grid.wrapped[screen_row] != 0;
}

LogicalRows logical_rows_at(const vt::TerminalScreen& screen, std::uint64_t line) {
  LogicalRows rows{line, line};
  while (rows.first > 0 && row_wrapped_at(screen, rows.first - 1)) --rows.first;
  while (row_wrapped_at(screen, rows.last)) ++rows.last;
  return rows;
}

void append_cells_text(std::string& out, std::span<const vt::Cell> cells, std::size_t from, std::size_t to,
                       const vt::ClusterTable& clusters) {
  from = std::min(from, cells.size());
  to = std::min(to, cells.size());
  for (std::size_t column = from; column < to; ++column) {
    const vt::Cell& cell = cells[column];
    // A range that starts on a right half therefore leaves that wide character out, while one that
    // ends between the halves includes it whole.
    if (cell.width == 0) continue;
    vt::append_cell_text(out, cell.ch, clusters);
  }
}

std::string selection_to_text(const vt::TerminalScreen& screen, const PaneSelection& selection,
                              bool keep_rows_apart) {
  const SelectionPoint start = selection.start();
  const SelectionPoint end = selection.end();
  const std::size_t columns = screen.cols;
  std::vector<vt::Cell> scratch;
  std::string result;

  if (selection.shape == SelectionShape::rectangular) {
    const std::size_t left = std::min(selection.anchor.column, selection.head.column);
    // A rectangle includes both corner columns, hence the one added: anchor 7 and head 3 give [3,
    // 8). A linear selection's end column is exclusive.
    const std::size_t right =
        std::min<std::size_t>(std::max(selection.anchor.column, selection.head.column) + 1u, 65535);
    for (std::uint64_t line = start.line; line <= end.line; ++line) {
      const auto cells = row_cells_at(screen, line, scratch);
      // Every row gets its line, even one with no cells in range, and a rectangle keeps its
      // trailing blanks.
      if (line != start.line) result += '\n';
      append_cells_text(result, cells, left, std::min({right, columns, cells.size()}), screen.clusters);
    }
    return result;
  }

  // The last selected row's own flag is not asked, since what follows it is outside the selection;
  // a selection within one row counts as one logical line.
  bool one_logical_line = true;
  for (std::uint64_t line = start.line; line < end.line && one_logical_line; ++line) {
    one_logical_line = row_wrapped_at(screen, line);
  }
  // With `keep_rows_apart`, a single unwrapped row before the last turns joining off for the whole
  // selection, including between rows that do wrap.
  const bool join = !screen.alternate_active && (!keep_rows_apart || one_logical_line);
  std::string piece;
  bool first_piece = true;
  for (std::uint64_t line = start.line; line <= end.line; ++line) {
    const auto cells = row_cells_at(screen, line, scratch);
    const std::size_t from = line == start.line ? start.column : 0;
    // Limits the range by both widths, as a history row carries its own, which may differ from the
    // screen's.
    std::size_t to = std::min(columns, cells.size());
    if (line == end.line) to = std::min<std::size_t>(to, end.column);
    const bool joins_next = join && line != end.line && row_wrapped_at(screen, line);
    // A wide character that moved on to the next row left its blank here, not a space.
    if (joins_next && to > from && to == cells.size() && vt::is_wrap_pad(cells[to - 1])) --to;
    if (to > from) append_cells_text(piece, cells, from, to, screen.clusters);
    if (joins_next) {
      // Blanks at a join shrink to one space: "foo" with two spaces, then "bar", gives "foo bar",
      // but without them "foobar".
      if (trim_trailing_blanks(piece)) piece += ' ';
      continue;
    }
    trim_trailing_blanks(piece);
    // Asks the flag and not whether `result` is empty, because a blank first row adds no text yet
    // still needs its line break.
    if (!first_piece) result += '\n';
    result += piece;
    piece.clear();
    first_piece = false;
  }
  // Blank rows after the last text (the empty screen below a prompt) are not part of the copy.
  result.erase(result.find_last_not_of('\n') + 1);
  return result;
}

std::optional<PromptLineSelection> selection_in_prompt_line(const vt::TerminalScreen& screen,
                                                            const PaneViewState& state,
                                                            std::string_view marker) {
  const std::uint8_t grid = screen.alternate_active ? 1 : 0;
  // Requires an unscrolled view, a visible cursor, no press in progress and a linear selection
  // made on the grid now active.
  if (state.scroll_offset != 0 || !screen.cursor_visible || state.press_state != kNoPress ||
      !state.selection || state.selection->shape != SelectionShape::linear ||
      state.selection_screen != grid) {
    return std::nullopt;
  }
  const SelectionPoint start = state.selection->start();
  const SelectionPoint end = state.selection->end();
  const std::uint64_t history = active_scrollback_length(screen);
  if (history > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const vt::ScreenGrid& active = screen.active_grid();
  const std::uint64_t cursor_line = history + active.row;
  if (start.line != end.line || start == end || start.line != cursor_line) return std::nullopt;
  // The selection may end right at the cursor, which makes `to_cursor` 0.
  if (active.col < end.column) return std::nullopt;
  std::vector<vt::Cell> scratch;
  const auto cells = row_cells_at(screen, cursor_line, scratch);
  const auto after_marker = marker_end(cells, marker);
  if (!after_marker || start.column < *after_marker) return std::nullopt;
  // Counts characters, not columns: with a wide character at columns 2 and 3, the range [2, 5)
  // holds two. A range over a right half alone counts 0 and is refused below.
  const auto selected = characters_between(cells, start.column, end.column);
  const auto to_cursor = characters_between(cells, end.column, active.col);
  if (!selected || *selected == 0 || !to_cursor) return std::nullopt;
  return PromptLineSelection{*selected, *to_cursor};
}

namespace {

// Appends one row's characters and widths to a search line, writing into space made for the
// whole row at once (at most four bytes and one width per cell). Returns the row's width.
class SearchRowWriter {
 public:
  SearchRowWriter(SearchLine& line, std::size_t cells, const vt::ClusterTable& clusters)
      : line_(line),
        clusters_(clusters),
        cells_(cells),
        text_size_(line.text.size()),
        width_count_(line.widths.size()) {
    // Adds room behind what earlier rows of the same line wrote; 80 cells make 320 bytes and 80
    // widths. The two counters mark how much is really in use.
    line_.text.resize(text_size_ + cells * 4);
    line_.widths.resize(width_count_ + cells);
  }
  // Cuts off the unused room, so the line is complete only once the writer is gone.
  ~SearchRowWriter() {
    line_.text.resize(text_size_);
    line_.widths.resize(width_count_);
  }

  void add(const vt::Cell& cell) {
    if (cell.width == 0) return;
    const std::uint8_t cell_width = cell.width == 2 ? 2 : 1;
    // Only a pad in the row's last column counts, so in an 80-column row `width_` must be 79 here.
    const bool wrap_pad = vt::is_wrap_pad(cell) && width_ + 1 == cells_;
    if (vt::is_cluster_continuation(cell.ch) || wrap_pad) {
      // A cluster's further cell widens its base character, which stands for the whole cluster;
      // the blank a wide character left at the row's end, moving on, widens the one before it.
      if (base_) ++line_.widths[*base_];
    } else if (vt::is_cluster(cell.ch)) {
      add_cluster(clusters_.cluster(cell.ch), cell_width);
    } else {
      // The write position is taken from `data()` each time, since a cluster may have reallocated
      // the text.
      text_size_ += encode_utf8(cell.ch == 0 ? U' ' : cell.ch, line_.text.data() + text_size_);
      base_ = width_count_;
      line_.widths[width_count_++] = cell_width;
    }
    // Runs for continuation cells and pads too, so the total is in columns, not characters; the
    // cap lets `width()` narrow it without loss.
    width_ = std::min<std::uint32_t>(width_ + cell_width, 65535);
  }
  std::uint16_t width() const { return static_cast<std::uint16_t>(width_); }

 private:
  // A cluster's marks take no columns: its base character has the cell's width. The room made
  // for one character per cell grows by the marks'.
  void add_cluster(std::u32string_view points, std::uint8_t cell_width) {
    // An empty cluster becomes a space, which also keeps the size minus one below from wrapping
    // around.
    if (points.empty()) points = U" ";
    // Three code points need 8 bytes and 2 widths beyond the cell's own share; with a cell width
    // of 1 their widths are 1, 0, 0.
    line_.text.resize(line_.text.size() + (points.size() - 1) * 4);
    line_.widths.resize(line_.widths.size() + points.size() - 1);
    base_ = width_count_;
    for (std::size_t i = 0; i < points.size(); ++i) {
      text_size_ += encode_utf8(points[i], line_.text.data() + text_size_);
      line_.widths[width_count_++] = i == 0 ? cell_width : 0;
    }
  }

  SearchLine& line_;
  const vt::ClusterTable& clusters_;
  std::size_t cells_;  // of the row
  std::size_t text_size_;
  std::size_t width_count_;
  // Where the width of the row's last character (a cluster's base character) is.
  std::optional<std::size_t> base_;
  std::uint32_t width_ = 0;
};

}  // namespace

std::vector<SearchLine> build_search_lines(const vt::TerminalScreen& screen) {
  const auto& history = active_scrollback(screen);
  const vt::ScreenGrid& grid = screen.active_grid();
  const std::uint64_t total = history.size() + grid.rows;
  std::vector<SearchLine> lines;
  lines.reserve(static_cast<std::size_t>(total));
  SearchLine current;
  bool open = false;
  for (std::uint64_t line = 0; line < total; ++line) {
    std::uint16_t width = 0;
    if (line < history.size()) {
      // History rows are read in place: their stored cells, then the fill up to the width.
      const vt::ScrollbackRow& row = history[line];
      const std::size_t row_width = static_cast<std::size_t>(std::min<std::uint64_t>(row.width, 65535));
      const std::size_t stored = std::min(row.stored(), row_width);
      // The writer's scope ends before `current` is moved into the result, so its destructor has
      // trimmed the line by then.
      SearchRowWriter writer(current, row_width, screen.clusters);
      for (std::size_t column = 0; column < stored; ++column) writer.add(row.stored_cell(column));
      for (std::size_t column = stored; column < row_width; ++column) writer.add(row.fill);
      width = writer.width();
    } else {
      const auto cells = grid.row_cells(static_cast<std::uint16_t>(line - history.size()));
      SearchRowWriter writer(current, cells.size(), screen.clusters);
      for (const vt::Cell& cell : cells) writer.add(cell);
      width = writer.width();
    }
    // Line numbers are stored in 32 bits, and larger ones stay at the maximum instead of wrapping
    // to small values.
    current.row_lines.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(line, 0xFFFFFFFFu)));
    current.row_widths.push_back(width);
    open = true;
    // Rows collect in `current` until one does not wrap: if row 0 wraps and row 1 does not, one
    // line results with `row_lines` {0, 1}.
    if (!row_wrapped_at(screen, line)) {
      lines.push_back(std::move(current));
      current = SearchLine{};
      open = false;
    }
  }
  // A last row flagged as wrapped leaves its line open, and without this its text would be missing
  // from the search.
  if (open) lines.push_back(std::move(current));
  return lines;
}

}  // namespace velbrin::pane_state
