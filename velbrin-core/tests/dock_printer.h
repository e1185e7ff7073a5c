#pragma once

// Compact text of a dock tree for table tests: a group is "id:[panes]" with the active pane
// marked "*", a split "id:Row(weight child, ...)".

#include <string>

#include "dock/tree.h"

namespace velbrin::dock {

std::string tree_text(const DockTree& tree);
// Broken invariants of the tree, one per line; empty for a sound tree.
std::string invariant_faults(const DockTree& tree);
// Builds a tree from the same text as `tree_text` without slot numbers, e.g. "Row(1 [1* 2], 1 [3])".
DockTree tree_from(std::string_view text);

}  // namespace velbrin::dock
