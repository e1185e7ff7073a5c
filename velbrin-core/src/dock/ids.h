#pragma once

// The identifiers a dock tree holds and hands out; messages and views carry them by value.

#include <compare>
#include <cstdint>
#include <functional>

namespace velbrin::dock {

// A slot of a tree (a split or a tab group).
struct NodeId {
  std::uint64_t value = 0;
  friend auto operator<=>(const NodeId&, const NodeId&) = default;
};

// A pane's slot in the application's pane table; the tree never interprets it.
struct PaneId {
  std::uint64_t value = 0;
  friend auto operator<=>(const PaneId&, const PaneId&) = default;
};

}  // namespace velbrin::dock

template <>
struct std::hash<velbrin::dock::NodeId> {
  std::size_t operator()(const velbrin::dock::NodeId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};

template <>
struct std::hash<velbrin::dock::PaneId> {
  std::size_t operator()(const velbrin::dock::PaneId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};
