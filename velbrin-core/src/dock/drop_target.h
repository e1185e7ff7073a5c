#pragma once

// What dropping a dragged tab on a tab group would do: insert it into the group's tab strip at
// a position, or open a new group on one side of the group. Changes nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "dock/geometry.h"
#include "dock/tree.h"

namespace velbrin::dock {

inline constexpr std::int32_t kTabBarHeight = 35;

struct DropIntoTabs {
  std::size_t index = 0;
  friend bool operator==(const DropIntoTabs&, const DropIntoTabs&) = default;
};

struct DropSplit {
  SplitDirection direction = SplitDirection::Right;
  friend bool operator==(const DropSplit&, const DropSplit&) = default;
};

using DropTarget = std::variant<DropIntoTabs, DropSplit>;

// `tab_ends` are the right ends of the tabs, in tab order, as offsets from the group's left
// edge. Over the tab bar the answer is the number of tab centres left of the pointer; in the
// body the top and bottom strips (30% of the height) win over the side strips (30% of the
// width), and the rest appends a tab. None when the pointer is outside the group.
std::optional<DropTarget> drop_target(IntRect group, std::span<const std::int32_t> tab_ends,
                                      std::int32_t tab_bar_height, std::int32_t x, std::int32_t y);

}  // namespace velbrin::dock
