#pragma once

// Printing a character that continues the grapheme cluster before the cursor: combining marks,
// joiners, variation selectors, a flag's second half, skin tones, an emoji after a joiner.

#include <cstddef>
#include <cstdint>

#include "vt/screen.h"
#include "vt/span_write.h"

namespace velbrin::vt {

struct JoinedCluster {
  bool joined = false;
  // In mode 2027: the cluster now shows as an emoji and takes two cells, but its cell is one
  // column wide.
  bool widen = false;
  // The cluster's first cell.
  std::size_t column = 0;
  // Otherwise: the cells the character added takes after the cluster's (its own width).
  std::size_t cells = 0;
};

// grow_cluster for a join that is not the last one repeated.
ClusterGrowth grow_cluster_by_rules(TerminalScreen& screen, std::uint32_t before, std::uint32_t ch);

// What adding `ch` to a cell whose character is `before` gives under the extended grapheme
// cluster rules (past kMaxClusterPoints the cell's character stays, still joined).
inline ClusterGrowth grow_cluster(TerminalScreen& screen, std::uint32_t before, std::uint32_t ch) {
  // Of the characters the print loop joins, flag halves and skin tones have widths of their own.
  const bool takes_cells = !screen.grapheme_clusters && may_continue_cluster(ch);
  if (const std::uint32_t repeated = screen.clusters.repeated_join(before, static_cast<char32_t>(ch)))
    return {true, repeated, false, takes_cells};
  ClusterGrowth growth = grow_cluster_by_rules(screen, before, ch);
  growth.takes_cells = takes_cells;
  return growth;
}

// Adds `ch` to the cluster of the cell before the cursor on the active grid when the extended
// grapheme cluster rules keep them together (past kMaxClusterPoints a character of no width is
// dropped, still joined). Outside mode 2027 a character of a width of its own joins only where its
// cells fit after the cluster's on the row.
JoinedCluster join_cluster(TerminalScreen& screen, std::uint32_t ch);

// Whether printing `ch` (from U+0080 on, of `width` columns) must try join_cluster first.
inline bool may_join_cluster(const TerminalScreen& screen, std::uint32_t ch, std::size_t width) {
  return width == 0 || may_continue_cluster(ch) || screen.joiner_open;
}

}  // namespace velbrin::vt
