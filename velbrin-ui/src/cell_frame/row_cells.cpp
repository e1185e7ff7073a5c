#include "cell_frame/row_cells.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "vt/clusters.h"

namespace velbrin::cell_frame {
namespace {

// Compared whole, hyperlink and all: a cell the same but for that builds the same quads, but is
// rare enough to build again.
bool same_cell(const vt::Cell& a, const vt::Cell& b) {
  static_assert(std::has_unique_object_representations_v<vt::Cell>);
  return std::memcmp(&a, &b, sizeof(vt::Cell)) == 0 && b.underline == 0 && !vt::is_cluster(b.ch);
}

}  // namespace

std::optional<CellSpan> changed_cells(std::span<const vt::Cell> before, std::span<const vt::Cell> now) {
  const std::size_t common = std::min(before.size(), now.size());
  std::size_t first = 0;
  while (first < common && same_cell(before[first], now[first])) ++first;
  if (first == common && before.size() == now.size()) return std::nullopt;
  // Cells one row has and the other lacks changed; so did every one after them.
  if (before.size() != now.size()) return CellSpan{first, std::max(before.size(), now.size()) - 1};
  std::size_t last = common - 1;
  while (last > first && same_cell(before[last], now[last])) --last;
  return CellSpan{first, last};
}

std::size_t restart_column(const RowCells& before, std::size_t first_changed) {
  std::size_t column = std::min(first_changed == 0 ? 0 : first_changed - 1, before.marks.size() - 1);
  while (column > 0 && RowCells::open(before.marks[column])) --column;
  return column;
}

}  // namespace velbrin::cell_frame
