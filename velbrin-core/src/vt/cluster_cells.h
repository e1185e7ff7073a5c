#pragma once

// Runs of cells that show one grapheme cluster. Outside mode 2027 the code points of a sequence
// that have widths of their own (a flag's halves, a skin tone, the people after a joiner) take
// cells of their own, so what the cells still hold after an edit is what is shown as one.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

#include "vt/screen.h"

namespace velbrin::vt {

// Whether `next` may continue a cluster whose last code point is `last`: a cheap test that rules
// out plain text before the rules are asked.
inline bool may_continue_with(char32_t last, const Cell& next, const ClusterTable& clusters) {
  return next.width != 0 && (last == U'\u200D' || may_continue_cluster(clusters.base(next.ch)));
}

namespace detail {
std::size_t joined_run(std::span<const Cell> row, std::size_t c, const ClusterTable& clusters,
                       std::u32string& points);
}  // namespace detail

// The end of the run of cells from column c (a character's first cell) whose code points the
// extended grapheme cluster rules join to c's: c + its width when no cell after continues it,
// else the end of the run, whose code points are then appended to `points`.
inline std::size_t cluster_run(std::span<const Cell> row, std::size_t c, const ClusterTable& clusters,
                               std::u32string& points) {
  const Cell& cell = row[c];
  const std::size_t end = c + std::max<std::size_t>(1, cell.width);
  if (end >= row.size()) return end;
  const std::u32string_view own = clusters.cluster(cell.ch);
  const char32_t last = own.empty() ? static_cast<char32_t>(cell.ch) : own.back();
  if (!may_continue_with(last, row[end], clusters)) return end;
  return detail::joined_run(row, c, clusters, points);
}

}  // namespace velbrin::vt
