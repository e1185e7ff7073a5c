#include "vt/pair_edges.h"

#include "vt/clusters.h"

namespace velbrin::vt {
namespace {

// Whether cell c continues the cluster before it: it follows the cluster's pair or another of
// its continuations.
bool continues_cluster_cells(std::span<const Cell> row, std::size_t c) {
  return c > 0 && continues_cluster(row[c - 1], c >= 2 ? &row[c - 2] : nullptr);
}

}  // namespace

bool continues_cluster(const Cell& before, const Cell* before_that) {
  if (is_cluster_continuation(before.ch)) return true;
  return before.width == 0 && before_that != nullptr && is_cluster(before_that->ch);
}

Cell orphan_blank(const Cell& cell) { return Cell{U' ', 0, cell.fg, cell.bg, cell.attrs, 1, cell.underline}; }

void fix_pair_edge(std::span<Cell> row, std::size_t c) {
  // Most boundaries lie inside the row between cells that are no pair's halves: a few loads.
  if (c < row.size() && row[c].width != 0 && !is_cluster_continuation(row[c].ch) &&
      (c == 0 || row[c - 1].width != 2))
    return;
  if (c < row.size() && row[c].width == 0 && (c == 0 || row[c - 1].width != 2)) row[c] = orphan_blank(row[c]);
  if (c > 0 && c <= row.size() && row[c - 1].width == 2 && (c == row.size() || row[c].width != 0)) {
    row[c - 1] = orphan_blank(row[c - 1]);
  }
  for (; c < row.size() && is_cluster_continuation(row[c].ch) && !continues_cluster_cells(row, c); ++c)
    row[c] = orphan_blank(row[c]);
}

void split_pair_across(std::span<Cell> row, std::size_t c) {
  if (c == 0 || c >= row.size() || row[c].width != 0 || row[c - 1].width != 2) return;
  row[c - 1] = orphan_blank(row[c - 1]);
  row[c] = orphan_blank(row[c]);
}

}  // namespace velbrin::vt
