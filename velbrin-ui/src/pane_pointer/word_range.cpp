#include "pane_pointer/word_range.h"

#include <utf8proc.h>

#include <algorithm>
#include <span>
#include <vector>

#include "pane_state/selection_text.h"

namespace velbrin::pane_pointer {
namespace {

constexpr std::uint32_t kMaxColumn = 65535;

std::uint16_t column_after(std::uint32_t column) {
  return static_cast<std::uint16_t>(std::min(column + 1, kMaxColumn));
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

ColumnRange word_range_at(const vt::TerminalScreen& screen, std::uint64_t line, std::uint16_t column) {
  std::vector<vt::Cell> scratch;
  const std::span<const vt::Cell> cells = pane_state::row_cells_at(screen, line, scratch);
  if (cells.empty()) {
    return column == kMaxColumn ? ColumnRange{column, column} : ColumnRange{column, column_after(column)};
  }
  const auto word_at = [&](std::size_t at) {
    return at < cells.size() && is_word_character(screen.clusters.base(cells[at].ch));
  };
  if (!word_at(column)) return ColumnRange{column, column_after(column)};

  std::size_t first = column;
  while (first > 0 && word_at(first - 1)) --first;
  const std::size_t limit = std::min<std::size_t>(cells.size(), kMaxColumn);
  std::size_t end = std::size_t{column} + 1;
  if (end < limit) {
    while (end < limit && word_at(end)) ++end;
  }
  return ColumnRange{static_cast<std::uint16_t>(first),
                     static_cast<std::uint16_t>(std::min<std::size_t>(end, kMaxColumn))};
}

}  // namespace velbrin::pane_pointer
