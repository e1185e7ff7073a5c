/*
 * Builds, edits and searches a tree of splits and tab groups held in one vector of slots. Links
 * are slot indexes kept in both directions, a split listing its children and a slot naming its
 * parent, so a structural edit has to update both ends. Taking a slot may reallocate the vector,
 * so references and pointers into it must be fetched again afterwards. Inserting, removing and
 * splitting also move the focus, while changing the active tab or the weights does not.
 */
#include "dock/tree.h"

#include <algorithm>
#include <utility>

namespace velbrin::dock {
namespace {

constexpr std::size_t kInitialSlots = 8;

// Negative and not-a-number weights count as nothing.
float non_negative(float weight) { return weight > 0.0f ? weight : 0.0f; }

std::optional<std::size_t> index_of(const std::vector<NodeId>& children, NodeId child) {
  const auto found = std::find(children.begin(), children.end(), child);
  if (found == children.end()) return std::nullopt;
  return static_cast<std::size_t>(found - children.begin());
}

[[noreturn]] void split_without_children() { throw DockInvariantError("split always has >= 2 children"); }

}  // namespace

// The reference holds until take_slot has to grow the vector.
OccupiedSlot& DockTree::occupied(NodeId node) {
  DockSlot& slot = slots.at(node.value);
  if (!slot) throw DockInvariantError("node id refers to a tombstone slot");
  return *slot;
}

const OccupiedSlot& DockTree::occupied(NodeId node) const {
  const DockSlot& slot = slots.at(node.value);
  if (!slot) throw DockInvariantError("node id refers to a tombstone slot");
  return *slot;
}

// Reuses the lowest free slot: with slots 0 and 2 occupied and 1 free, it returns 1. An identifier
// kept after its node was removed can therefore come to name another node.
NodeId DockTree::take_slot(OccupiedSlot slot) {
  const auto free = std::find(slots.begin(), slots.end(), std::nullopt);
  if (free != slots.end()) {
    *free = std::move(slot);
    return NodeId{static_cast<std::uint64_t>(free - slots.begin())};
  }
  slots.emplace_back(std::move(slot));
  return NodeId{slots.size() - 1};
}

NodeId DockTree::place(LayoutNode layout, std::optional<NodeId> parent) {
  if (auto* tabs = std::get_if<LayoutNode::Tabs>(&layout.node)) {
    // An active index of 5 with 3 panes becomes 2. The empty case comes first because size() - 1
    // would wrap.
    const std::size_t active = tabs->panes.empty() ? 0 : std::min(tabs->active, tabs->panes.size() - 1);
    return take_slot(OccupiedSlot{parent, Tabs{std::move(tabs->panes), active}});
  }
  auto& split = std::get<LayoutNode::Split>(layout.node);
  if (split.children.empty()) return take_slot(OccupiedSlot{parent, Tabs{}});
  // The only child takes the split's place under the same parent. Its own weight is dropped, and
  // the caller pairs the returned id with the weight of the split.
  if (split.children.size() == 1) return place(std::move(split.children.front().node), parent);

  // The split takes its slot before any of its descendants.
  const NodeId id = take_slot(OccupiedSlot{parent, Split{{}, {}, split.axis}});
  // Filled aside and stored at the end, because placing the children can reallocate the slots. The
  // slot taken above gives them a parent id meanwhile; a root split of two groups gets ids 0, 1
  // and 2.
  Split placed{{}, {}, split.axis};
  for (LayoutNode::Child& child : split.children) {
    placed.children.push_back(place(std::move(child.node), id));
    placed.weights.push_back(non_negative(child.weight));
  }
  occupied(id).node = std::move(placed);
  return id;
}

std::optional<std::size_t> DockTree::insert_tab(NodeId group, std::size_t index, PaneId pane) {
  auto* tabs = std::get_if<Tabs>(&occupied(group).node);
  if (!tabs) return std::nullopt;
  // An index past the end appends: 9 in a group of two tabs gives position 2.
  const std::size_t pos = std::min(index, tabs->panes.size());
  tabs->panes.insert(tabs->panes.begin() + static_cast<std::ptrdiff_t>(pos), pane);
  tabs->active = pos;
  focused = group;
  return pos;
}

std::optional<PaneId> DockTree::remove_tab(NodeId group, std::size_t index) {
  OccupiedSlot& slot = occupied(group);
  auto* tabs = std::get_if<Tabs>(&slot.node);
  if (!tabs || index >= tabs->panes.size()) return std::nullopt;

  const PaneId removed = tabs->panes[index];
  tabs->panes.erase(tabs->panes.begin() + static_cast<std::ptrdiff_t>(index));
  const std::size_t n = tabs->panes.size();
  // Keeps the same pane active when an earlier tab goes: with 4 tabs and active 2, removing index
  // 0 gives active 1. Removing the active tab leaves the index on its right neighbour, or moves it
  // to the new last tab when there is none.
  if (n >= 1 && tabs->active > n - 1) {
    tabs->active = n - 1;
  } else if (tabs->active > index) {
    --tabs->active;
  }
  if (n > 0) return removed;

  // The root group stays even when empty, so the tree keeps at least one group.
  if (group == root) {
    tabs->active = 0;
    focused = group;
    return removed;
  }

  // Collapse upwards from the emptied group; the focus goes to the sibling that takes its space.
  NodeId child = group;
  std::optional<NodeId> split = slot.parent;
  std::optional<NodeId> heir;
  while (split) {
    // Unlink before freeing, so the split does not list a free slot. The heir is a leaf, so it
    // stays valid when the split above it is freed below.
    heir = remove_child(*split, child);
    free_slot(child);
    OccupiedSlot& split_slot = occupied(*split);
    const auto& children = std::get<Split>(split_slot.node).children;
    if (children.size() >= 2) break;
    if (children.size() == 1) {
      // The last child takes the split's place and inherits its share.
      const NodeId only = children.front();
      const std::optional<NodeId> grandparent = split_slot.parent;
      occupied(only).parent = grandparent;
      if (grandparent) {
        // The child goes to the split's index in the grandparent, whose weight there is untouched;
        // that is how the share is inherited.
        replace_child(*grandparent, *split, only);
      } else {
        root = only;
      }
      free_slot(*split);
      break;
    }
    child = *split;
    split = split_slot.parent;
  }
  focused = heir ? *heir : first_leaf(root);
  return removed;
}

std::optional<NodeId> DockTree::remove_child(NodeId split, NodeId child) {
  auto& node = std::get<Split>(occupied(split).node);
  const auto at = index_of(node.children, child);
  if (!at) return std::nullopt;
  if (*at >= node.weights.size() || node.weights.size() < node.children.size())
    throw std::out_of_range("split has fewer weights than children");
  // Read before the erase. Closing the middle of weights 1, 2, 1 gives 3, 1, and closing the first
  // gives 3, 1 as well.
  const float share = non_negative(node.weights[*at]);
  node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(*at));
  node.weights.erase(node.weights.begin() + static_cast<std::ptrdiff_t>(*at));
  if (node.children.empty()) return std::nullopt;
  // The child before the removed one grows into its space (the one after when it was first), so
  // repeated splits and closes never shrink the groups that stay.
  const bool before = *at > 0;
  const std::size_t sibling = before ? *at - 1 : 0;
  node.weights[sibling] = non_negative(node.weights[sibling]) + share;
  // The sibling may itself be a split, so the leaf on the side facing the gap is chosen: its last
  // when it lies before, its first when after.
  return before ? last_leaf(node.children[sibling]) : first_leaf(node.children[sibling]);
}

// Empties the slot without shrinking the vector, so other ids keep their meaning. Links to the
// node are left alone and are the caller's to remove.
void DockTree::free_slot(NodeId node) { slots.at(node.value).reset(); }

// Changes the downward link alone; the caller sets the new child's parent. The weight at that
// index stays.
void DockTree::replace_child(NodeId parent, NodeId old_child, NodeId new_child) {
  auto& children = std::get<Split>(occupied(parent).node).children;
  if (const auto at = index_of(children, old_child)) children[*at] = new_child;
}

std::optional<NodeId> DockTree::split_group(NodeId target, SplitDirection direction, PaneId pane) {
  auto* target_tabs = std::get_if<Tabs>(&occupied(target).node);
  if (!target_tabs) return std::nullopt;
  // An empty root is filled in place whatever the direction, so no empty group is left beside the
  // new one.
  if (target == root && target_tabs->panes.empty()) {
    *target_tabs = Tabs{{pane}, 0};
    focused = target;
    return target;
  }

  // The parent stays unset until the branches below decide it. This call may reallocate the slots,
  // so target_tabs must not be used after it and the target is looked up again by id.
  const NodeId group = take_slot(OccupiedSlot{std::nullopt, Tabs{{pane}, 0}});
  const SplitAxis axis = axis_of(direction);
  const bool before = goes_before(direction);
  const std::optional<NodeId> parent = occupied(target).parent;
  auto* parent_split = parent ? std::get_if<Split>(&occupied(*parent).node) : nullptr;

  if (parent_split && parent_split->axis == axis) {
    // The new group and the target share the target's former weight.
    const auto j = index_of(parent_split->children, target);
    if (!j) throw DockInvariantError("target must be a child of its parent");
    const std::size_t pos = before ? *j : *j + 1;
    // Splitting along the parent's axis adds a sibling instead of nesting. With weights 1, 2 and
    // the second child as target, half is 1 and the result is 1, 1, 1, so the other groups keep
    // their size.
    const float half = parent_split->weights.at(*j) * 0.5f;
    parent_split->weights[*j] = half;
    parent_split->children.insert(parent_split->children.begin() + static_cast<std::ptrdiff_t>(pos), group);
    parent_split->weights.insert(parent_split->weights.begin() + static_cast<std::ptrdiff_t>(pos), half);
    occupied(group).parent = parent;
  } else {
    // A new split takes the target's place (and its weight).
    std::vector<NodeId> children = before ? std::vector{group, target} : std::vector{target, group};
    // The equal weights divide just the target's space, since the parent's weights do not change.
    // Both children must then name the new split as parent, because remove_tab climbs by those
    // links.
    const NodeId split = take_slot(OccupiedSlot{parent, Split{std::move(children), {1.0f, 1.0f}, axis}});
    occupied(group).parent = split;
    occupied(target).parent = split;
    if (parent) {
      replace_child(*parent, target, split);
    } else {
      root = split;
    }
  }
  focused = group;
  return group;
}

void DockTree::set_active_tab(NodeId group, std::size_t index) {
  auto* tabs = std::get_if<Tabs>(&occupied(group).node);
  if (!tabs || tabs->panes.empty()) return;
  tabs->active = std::min(index, tabs->panes.size() - 1);
}

// Writes through the span go straight into the tree. Do not keep it across an edit that adds or
// removes children or slots.
std::span<float> DockTree::split_weights(NodeId node) {
  auto* split = std::get_if<Split>(&occupied(node).node);
  if (!split) return {};
  return split->weights;
}

std::optional<TabsView> DockTree::tabs_of(NodeId node) const {
  const auto* tabs = std::get_if<Tabs>(&occupied(node).node);
  if (!tabs) return std::nullopt;
  return TabsView{tabs->panes, tabs->active};
}

const DockNode& DockTree::node_of(NodeId node) const { return occupied(node).node; }

std::optional<NodeId> DockTree::parent_of(NodeId node) const { return occupied(node).parent; }

void DockTree::leaves_under(NodeId node, std::vector<NodeId>& out) const {
  const DockNode& found = occupied(node).node;
  if (std::holds_alternative<Tabs>(found)) {
    out.push_back(node);
    return;
  }
  for (const NodeId child : std::get<Split>(found).children) leaves_under(child, out);
}

std::vector<NodeId> DockTree::all_leaves() const {
  std::vector<NodeId> out;
  leaves_under(root, out);
  return out;
}

// Steps down until the node is a group; for a group it returns the node itself.
NodeId DockTree::first_leaf(NodeId node) const {
  while (const auto* split = std::get_if<Split>(&occupied(node).node)) {
    if (split->children.empty()) split_without_children();
    node = split->children.front();
  }
  return node;
}

NodeId DockTree::last_leaf(NodeId node) const {
  while (const auto* split = std::get_if<Split>(&occupied(node).node)) {
    if (split->children.empty()) split_without_children();
    node = split->children.back();
  }
  return node;
}

// The order of the tests matters: range, then occupancy, then kind, so a stale id gives false
// where occupied() would throw.
bool DockTree::holds_group(NodeId node) const {
  return node.value < slots.size() && slots[node.value] &&
         std::holds_alternative<Tabs>(slots[node.value]->node);
}

// Searches groups in display order, so the first place wins if a pane is held twice.
std::optional<PanePlace> DockTree::find_pane(PaneId pane) const {
  for (const NodeId group : all_leaves()) {
    const auto& panes = std::get<Tabs>(occupied(group).node).panes;
    const auto found = std::find(panes.begin(), panes.end(), pane);
    if (found != panes.end()) return PanePlace{group, static_cast<std::size_t>(found - panes.begin())};
  }
  return std::nullopt;
}

DockTree new_dock_tree() {
  DockTree tree;
  tree.slots.reserve(kInitialSlots);
  tree.slots.emplace_back(OccupiedSlot{std::nullopt, Tabs{}});
  tree.root = NodeId{0};
  tree.focused = NodeId{0};
  return tree;
}

DockTree build_dock_tree(LayoutNode layout) {
  DockTree tree;
  tree.slots.reserve(kInitialSlots);
  tree.root = tree.place(std::move(layout), std::nullopt);
  tree.occupied(tree.root).parent = std::nullopt;
  tree.focused = tree.first_leaf(tree.root);
  return tree;
}

// Works from the leaves up, so a split whose groups are all empty disappears too. Weights are kept
// without rescaling: a row of an empty group at 1 and a filled one at 3 becomes a split with one
// child at 3.
std::optional<LayoutNode> without_empty_groups(LayoutNode layout) {
  if (const auto* tabs = std::get_if<LayoutNode::Tabs>(&layout.node)) {
    if (tabs->panes.empty()) return std::nullopt;
    return layout;
  }
  auto& split = std::get<LayoutNode::Split>(layout.node);
  std::vector<LayoutNode::Child> kept;
  for (LayoutNode::Child& child : split.children) {
    if (std::optional<LayoutNode> node = without_empty_groups(std::move(child.node)))
      kept.push_back(LayoutNode::Child{child.weight, std::move(*node)});
  }
  if (kept.empty()) return std::nullopt;
  split.children = std::move(kept);
  return layout;
}

void add_active_panes(const DockTree& tree, std::unordered_set<PaneId>& out) {
  for (const NodeId group : tree.all_leaves()) {
    const auto tabs = tree.tabs_of(group);
    // The bound skips empty groups, whose active index is 0. Entries already in `out` stay, so
    // several trees can be gathered into one set.
    if (tabs && tabs->active < tabs->panes.size()) out.insert(tabs->panes[tabs->active]);
  }
}

}  // namespace velbrin::dock
