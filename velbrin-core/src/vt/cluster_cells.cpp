/*
 * Walks right from a cell, gathering code points while the next cell's first one continues the
 * cluster.
 */
#include "vt/cluster_cells.h"

namespace velbrin::vt::detail {

std::size_t joined_run(std::span<const Cell> row, std::size_t c, const ClusterTable& clusters,
                       std::u32string& points) {
  std::u32string run;
  clusters.append_points(run, row[c].ch);
  std::size_t end = c + std::max<std::size_t>(1, row[c].width);
  // Flag halves two cells wide at columns 4 and 6 end the run at 8.
  while (end < row.size() && may_continue_with(run.back(), row[end], clusters) &&
         continues_cluster(run, clusters.base(row[end].ch))) {
    clusters.append_points(run, row[end].ch);
    end += std::max<std::size_t>(1, row[end].width);
  }
  if (end > c + std::max<std::size_t>(1, row[c].width)) points += run;
  return end;
}

}  // namespace velbrin::vt::detail
