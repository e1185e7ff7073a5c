#pragma once

// Identifiers and small value types shared by messages, tasks and the application state.

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include "dock/ids.h"
#include "element/geometry.h"
#include "session/agent_kind.h"

namespace velbrin::runtime {

// A window of the toolkit; numbers are never reused within a process.
struct WindowId {
  std::uint64_t value = 0;
  friend auto operator<=>(const WindowId&, const WindowId&) = default;
};

// A pane's slot in the pane table, and a node of a window's dock tree (a split or a tab group).
using dock::NodeId;
using dock::PaneId;

// Logical pixels, as the element tree lays them out.
using element::Point;
using element::Rect;
using element::Size;

enum class SidePanelView : std::uint8_t { Projects = 0, AgentDock = 1, Managers = 2, Hidden = 255 };

enum class WindowKind : std::uint8_t { Main, Detached };

// "Id(3)", as diagnostic lines write a window.
std::string window_id_text(WindowId id);

}  // namespace velbrin::runtime

template <>
struct std::hash<velbrin::runtime::WindowId> {
  std::size_t operator()(const velbrin::runtime::WindowId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};
