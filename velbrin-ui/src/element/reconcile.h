#pragma once

// Matches the nodes of a rebuilt tree with those of the previous one, so a host keeps each
// widget (its focus, cursor, scroll offset, composition) while the node keeps its identity, and
// pushes only the properties that changed. A node is the same widget when it has the same
// role and widget id and its parent matched; children without ids match by their order among
// siblings of the same role.

#include <cstdint>
#include <vector>

#include "element/flat_tree.h"

namespace velbrin::element {

struct ReconcileDiff {
  std::vector<std::uint32_t> previous;  // per node of the new tree: its match in the old one, or kNoNode
  std::vector<std::uint32_t> changed;   // matched nodes whose shown properties differ
  std::uint32_t added = 0;              // new nodes without a match
  std::uint32_t removed = 0;            // old nodes left without a match
  // True when any node was added or removed or moved to another parent or sibling slot.
  bool shape_changed() const { return added > 0 || removed > 0 || moved; }
  bool moved = false;
};

ReconcileDiff reconcile(const FlatTree& before, const FlatTree& after);
// Reuses the storage of `out`.
void reconcile_into(const FlatTree& before, const FlatTree& after, ReconcileDiff& out);

}  // namespace velbrin::element
