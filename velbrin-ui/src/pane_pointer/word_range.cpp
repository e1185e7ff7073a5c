#include "pane_pointer/word_range.h"

#include <utf8proc.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pane_state/selection_text.h"
#include "vt/cluster_cells.h"

namespace velbrin::pane_pointer {
namespace {

using pane_state::SelectionPoint;

constexpr std::uint32_t kMaxColumn = 65535;

std::uint16_t column_after(std::uint32_t column) {
  return static_cast<std::uint16_t>(std::min(column + 1, kMaxColumn));
}

// The run of word characters around a column of one row, and how wide the row is.
struct RowRun {
  std::size_t first = 0;
  std::size_t end = 0;  // exclusive
  std::size_t width = 0;
};

// A row's cells up to where its text ends: the blank a wide character left at the row's end,
// moving on to the next row, is not part of it.
std::span<const vt::Cell> shown_cells(const vt::TerminalScreen& screen, std::uint64_t line,
                                      std::vector<vt::Cell>& scratch) {
  std::span<const vt::Cell> cells = pane_state::row_cells_at(screen, line, scratch);
  if (!cells.empty() && vt::is_wrap_pad(cells.back())) cells = cells.first(cells.size() - 1);
  return cells;
}

// None when the cell is no word character or lies past the row's end. With `from_end` the run
// is the one at the row's last cell.
std::optional<RowRun> word_run_in_row(const vt::TerminalScreen& screen, std::uint64_t line,
                                      std::size_t column, bool from_end = false) {
  std::vector<vt::Cell> scratch;
  const std::span<const vt::Cell> cells = shown_cells(screen, line, scratch);
  if (from_end && !cells.empty()) column = cells.size() - 1;
  // The right half of a wide character belongs to the character.
  const auto word_at = [&](std::size_t at) {
    if (at < cells.size() && cells[at].width == 0 && at > 0) --at;
    return at < cells.size() && is_word_character(screen.clusters.base(cells[at].ch));
  };
  if (!word_at(column)) return std::nullopt;
  RowRun run{column, column + 1, cells.size()};
  while (run.first > 0 && word_at(run.first - 1)) --run.first;
  const std::size_t limit = std::min<std::size_t>(cells.size(), kMaxColumn);
  while (run.end < limit && word_at(run.end)) ++run.end;
  return run;
}

// Whether the first cell of a row may go on with the character that ends the row before it.
bool may_run_on(std::span<const vt::Cell> before, std::span<const vt::Cell> row,
                const vt::ClusterTable& clusters) {
  if (row.empty()) return false;
  for (std::size_t at = before.size(); at-- > 0;) {
    // Right halves and a cluster's later cells show nothing of their own.
    if (before[at].width == 0 || vt::is_cluster_continuation(before[at].ch)) continue;
    const std::u32string_view own = clusters.cluster(before[at].ch);
    return vt::may_continue_with(own.empty() ? static_cast<char32_t>(before[at].ch) : own.back(), row[0],
                                 clusters);
  }
  return false;
}

// The cells of the rows around `line` that one character may run across, a soft wrap joining
// each to the next, as one run; and where each of those rows starts in it.
struct JoinedRows {
  std::uint64_t first_line = 0;
  std::vector<vt::Cell> cells;
  std::vector<std::size_t> starts;  // per row from first_line, plus the run's end

  SelectionPoint point_at(std::size_t index) const {
    const auto row = std::upper_bound(starts.begin(), starts.end(), index) - starts.begin() - 1;
    return {static_cast<std::uint32_t>(first_line + row),
            static_cast<std::uint16_t>(std::min<std::size_t>(index - starts[row], kMaxColumn))};
  }
};

// The first of the rows up to `line` that a soft wrap joins, each to the next, where each row
// after it starts with what may go on with the character that ends the row above.
std::uint64_t first_row_a_character_may_span(const vt::TerminalScreen& screen, std::uint64_t line) {
  std::vector<vt::Cell> scratch, above_scratch;
  std::span<const vt::Cell> row = shown_cells(screen, line, scratch);
  while (line > 0 && pane_state::row_wrapped_at(screen, line - 1)) {
    const std::span<const vt::Cell> above = shown_cells(screen, line - 1, above_scratch);
    if (!may_run_on(above, row, screen.clusters)) break;
    --line;
    row = above;
    std::swap(scratch, above_scratch);  // the buffers stay where they are: `row` keeps its cells
  }
  return line;
}

JoinedRows rows_a_character_may_span(const vt::TerminalScreen& screen, std::uint64_t line) {
  JoinedRows joined{first_row_a_character_may_span(screen, line), {}, {}};
  std::vector<vt::Cell> scratch;
  for (std::uint64_t at = joined.first_line;; ++at) {
    const std::span<const vt::Cell> row = shown_cells(screen, at, scratch);
    const std::span<const vt::Cell> above =
        std::span<const vt::Cell>(joined.cells).subspan(joined.starts.empty() ? 0 : joined.starts.back());
    if (at > line && !may_run_on(above, row, screen.clusters)) break;
    joined.starts.push_back(joined.cells.size());
    joined.cells.insert(joined.cells.end(), row.begin(), row.end());
    if (!pane_state::row_wrapped_at(screen, at)) break;
  }
  joined.starts.push_back(joined.cells.size());
  return joined;
}

// The cells that show the character at a column as one: its pair, the later code points of its
// cluster that took cells of their own (a flag's second half, a skin tone, the people after a
// joiner), also on the rows a soft wrap joins to this one, and the continuations it took. None
// past the row's end.
std::optional<WordRange> character_cells(const vt::TerminalScreen& screen, std::uint64_t line,
                                         std::size_t column) {
  const JoinedRows joined = rows_a_character_may_span(screen, line);
  const std::size_t row = line - joined.first_line;
  if (column >= joined.starts[row + 1] - joined.starts[row]) return std::nullopt;
  const std::size_t target = joined.starts[row] + column;
  const std::span<const vt::Cell> cells(joined.cells);
  std::u32string points;
  for (std::size_t first = 0; first < cells.size();) {
    std::size_t end = vt::cluster_run(cells, first, screen.clusters, points);
    while (end < cells.size() && vt::is_cluster_continuation(cells[end].ch)) ++end;
    end = std::min(end, cells.size());
    if (target < end) {
      const SelectionPoint last = joined.point_at(end - 1);
      return WordRange{joined.point_at(first), {last.line, column_after(last.column)}};
    }
    first = end;
    points.clear();
  }
  return std::nullopt;
}

SelectionPoint point(std::uint64_t line, std::size_t column) {
  return {static_cast<std::uint32_t>(line),
          static_cast<std::uint16_t>(std::min<std::size_t>(column, kMaxColumn))};
}

}  // namespace

bool is_word_character(std::uint32_t ch) {
  if (ch == '_') return true;
  if (ch > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(ch))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

WordRange word_range_at(const vt::TerminalScreen& screen, std::uint32_t line, std::uint16_t column) {
  const std::optional<RowRun> run = word_run_in_row(screen, line, column);
  if (!run) {
    if (const std::optional<WordRange> character = character_cells(screen, line, column)) return *character;
    const std::uint16_t end = column == kMaxColumn ? column : column_after(column);
    return WordRange{{line, column}, {line, end}};
  }
  WordRange range{point(line, run->first), point(line, run->end)};
  // The rows a soft wrap joins are one line: a word at a row's edge goes on across it.
  for (std::uint64_t at = line;
       range.first.column == 0 && at > 0 && pane_state::row_wrapped_at(screen, at - 1); --at) {
    const std::optional<RowRun> before = word_run_in_row(screen, at - 1, 0, true);
    if (!before) break;
    range.first = point(at - 1, before->first);
  }
  std::size_t width = run->width;
  for (std::uint64_t at = line; range.end.column == width && pane_state::row_wrapped_at(screen, at); ++at) {
    const std::optional<RowRun> after = word_run_in_row(screen, at + 1, 0);
    if (!after) break;
    range.end = point(at + 1, after->end);
    width = after->width;
  }
  return range;
}

}  // namespace velbrin::pane_pointer
