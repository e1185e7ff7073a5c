#pragma once

// DockTree: one window's arrangement of panes as a tree of splits whose leaves are tab groups.
// Nodes live in an arena of slots addressed by NodeId; a removed node leaves a free slot that the
// next insertion reuses, so the identifiers that views and messages hold for other nodes stay
// valid while the tree changes. The tree only stores pane identifiers; the panes live elsewhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_set>
#include <variant>
#include <vector>

#include "dock/ids.h"

namespace velbrin::dock {

// A broken invariant of a tree (a free slot named, a split without children); nothing can
// continue from it, so it is left to reach the process's fatal-failure report.
struct DockInvariantError : std::logic_error {
  using std::logic_error::logic_error;
};

// Row: children side by side, left to right. Col: one above the other, top to bottom.
enum class SplitAxis : std::uint8_t { Row = 0, Col = 1 };

// Where a new group goes beside a target group; Left and Up place it before the target.
enum class SplitDirection : std::uint8_t { Left = 0, Right = 1, Up = 2, Down = 3 };

constexpr SplitAxis axis_of(SplitDirection direction) {
  return static_cast<std::uint8_t>(direction) >= 2 ? SplitAxis::Col : SplitAxis::Row;
}

constexpr bool goes_before(SplitDirection direction) {
  return direction == SplitDirection::Left || direction == SplitDirection::Up;
}

// A tab group: panes in tab order; `active` is below the count while the group has tabs, else 0.
struct Tabs {
  std::vector<PaneId> panes;
  std::size_t active = 0;
  friend bool operator==(const Tabs&, const Tabs&) = default;
};

// One weight per child, at the same index.
struct Split {
  std::vector<NodeId> children;
  std::vector<float> weights;
  SplitAxis axis = SplitAxis::Row;
  friend bool operator==(const Split&, const Split&) = default;
};

using DockNode = std::variant<Tabs, Split>;

struct OccupiedSlot {
  std::optional<NodeId> parent;  // none only for the root
  DockNode node;
  friend bool operator==(const OccupiedSlot&, const OccupiedSlot&) = default;
};

// None is a free slot left by a removed node.
using DockSlot = std::optional<OccupiedSlot>;

// A parsed saved layout; `build_dock_tree` consumes it.
struct LayoutNode {
  struct Tabs {
    std::size_t active = 0;  // as read, clamped by the builder
    std::vector<PaneId> panes;
  };
  struct Child;
  struct Split {
    SplitAxis axis = SplitAxis::Row;
    std::vector<Child> children;  // in display order
  };
  std::variant<Tabs, Split> node;
};

struct LayoutNode::Child {
  float weight = 1.0f;
  LayoutNode node;
};

// A group's tabs, borrowed from the tree.
struct TabsView {
  std::span<const PaneId> panes;
  std::size_t active = 0;
};

// Where a pane sits in a tree.
struct PanePlace {
  NodeId group;
  std::size_t index = 0;
  friend bool operator==(const PanePlace&, const PanePlace&) = default;
};

// Every NodeId argument must name an existing slot: one past the end of the slot array throws
// std::out_of_range, one naming a free slot throws DockInvariantError. Operations that do not
// apply to the node kind they are given return none (or do nothing) and leave the tree as it was.
struct DockTree {
  std::optional<NodeId> focused;  // always a tab group when set
  std::vector<DockSlot> slots;    // only grows
  NodeId root;

  // Inserts at min(index, tab count), makes the tab active and the group focused; returns the
  // position used, or none for a split.
  std::optional<std::size_t> insert_tab(NodeId group, std::size_t index, PaneId pane);
  // Removes one tab; an emptied non-root group is removed, its share goes to the sibling before it
  // (after it when it was first), single-child splits above it collapse, and the group of that
  // sibling nearest the gap is focused. None for a split or a bad index.
  std::optional<PaneId> remove_tab(NodeId group, std::size_t index);
  // Puts the pane into a new group beside the target (or into the target itself when it is the
  // empty root group); returns the group holding the pane, which becomes focused.
  std::optional<NodeId> split_group(NodeId target, SplitDirection direction, PaneId pane);
  // Clamped to the last tab; nothing for a split or an empty group. The focus stays.
  void set_active_tab(NodeId group, std::size_t index);

  // A split's weights, for divider moves; empty for a tab group.
  std::span<float> split_weights(NodeId node);

  std::optional<TabsView> tabs_of(NodeId node) const;
  const DockNode& node_of(NodeId node) const;
  std::optional<NodeId> parent_of(NodeId node) const;
  // Appends every tab group under the node, depth first, children in display order.
  void leaves_under(NodeId node, std::vector<NodeId>& out) const;
  std::vector<NodeId> all_leaves() const;
  // Following the first child of every split from the node down to a tab group.
  NodeId first_leaf(NodeId node) const;
  NodeId last_leaf(NodeId node) const;

  // For identifiers kept from an earlier message: in range, occupied and a tab group.
  bool holds_group(NodeId node) const;
  std::optional<PanePlace> find_pane(PaneId pane) const;

  friend bool operator==(const DockTree&, const DockTree&) = default;

 private:
  OccupiedSlot& occupied(NodeId node);
  const OccupiedSlot& occupied(NodeId node) const;
  NodeId take_slot(OccupiedSlot slot);
  NodeId place(LayoutNode layout, std::optional<NodeId> parent);
  // Gives the removed child's share to its sibling; returns the group nearest the gap, none when
  // the child was not found or was the last.
  std::optional<NodeId> remove_child(NodeId split, NodeId child);
  void free_slot(NodeId node);
  void replace_child(NodeId parent, NodeId old_child, NodeId new_child);

  friend DockTree build_dock_tree(LayoutNode layout);
};

// A new window's tree: one empty tab group in slot 0, root and focused.
DockTree new_dock_tree();

// The whole tree of a saved layout: single-child splits are skipped, child-less splits become
// empty groups, negative and not-a-number weights become 0, active indexes are clamped; the
// first leaf is focused.
DockTree build_dock_tree(LayoutNode layout);

// The layout without its tab groups that hold no pane and the splits left with no child; none
// when no group holds a pane. A split left with one child is then skipped by the builder.
std::optional<LayoutNode> without_empty_groups(LayoutNode layout);

// Adds the active pane of every non-empty group of the tree.
void add_active_panes(const DockTree& tree, std::unordered_set<PaneId>& out);

}  // namespace velbrin::dock
