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

// None when the cell is no word character or lies past the row's end. With `from_end` the run
// is the one at the row's last cell.
std::optional<RowRun> word_run_in_row(const vt::TerminalScreen& screen, std::uint64_t line,
                                      std::size_t column, bool from_end = false) {
  std::vector<vt::Cell> scratch;
  std::span<const vt::Cell> cells = pane_state::row_cells_at(screen, line, scratch);
  // The blank a wide character left at the row's end, moving on, is where the row's text ends.
  if (!cells.empty() && vt::is_wrap_pad(cells.back())) cells = cells.first(cells.size() - 1);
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

// The cells that show the character at a column as one: its pair, the later code points of its
// cluster that took cells of their own (a flag's second half, a skin tone, the people after a
// joiner) and the continuations it took. None past the row's end.
std::optional<RowRun> character_cells_in_row(const vt::TerminalScreen& screen, std::uint64_t line,
                                             std::size_t column) {
  std::vector<vt::Cell> scratch;
  std::span<const vt::Cell> cells = pane_state::row_cells_at(screen, line, scratch);
  std::u32string points;
  for (std::size_t first = 0; first < cells.size();) {
    std::size_t end = vt::cluster_run(cells, first, screen.clusters, points);
    while (end < cells.size() && vt::is_cluster_continuation(cells[end].ch)) ++end;
    if (column < end) return RowRun{first, end, cells.size()};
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
    if (const std::optional<RowRun> character = character_cells_in_row(screen, line, column))
      return WordRange{point(line, character->first), point(line, character->end)};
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
