/*
 * Turns a zoom level into a scale and finds window state by id. Actions that name no window go
 * through the target lookup, whose id then leads to the state itself; ids kept in the workspace
 * are checked against the window map before use.
 */
#include "runtime/workspace_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

#include "diagnostics/panic.h"

namespace velbrin::runtime {

float interface_scale(float zoom_level) { return 1.2f * std::pow(1.2f, zoom_level); }

float interface_scale_divisor(float zoom_level) {
  // A very negative zoom level can underflow the power to 0; the floor keeps the divisor above it.
  return std::max(interface_scale(zoom_level), std::numeric_limits<float>::epsilon());
}

WindowState* find_window_state(WorkspaceState& workspace, WindowId window) {
  // The const view picks the other overload; without it this function would call itself forever.
  return const_cast<WindowState*>(find_window_state(std::as_const(workspace), window));
}

const WindowState* find_window_state(const WorkspaceState& workspace, WindowId window) {
  const auto found = workspace.window_states.find(window);
  return found == workspace.window_states.end() ? nullptr : &found->second;
}

element::Point last_pointer_position(const WorkspaceState& workspace, WindowId window) {
  // Held until the point is copied out, because another thread writes this map.
  std::lock_guard lock(workspace.pointer_positions->lock);
  const auto found = workspace.pointer_positions->positions.find(window);
  return found == workspace.pointer_positions->positions.end() ? element::Point{} : found->second;
}

std::optional<WindowId> target_window_id(const WorkspaceState& workspace) {
  const auto open = [&](const std::optional<WindowId>& id) {
    return id && workspace.window_states.contains(*id);
  };
  if (open(workspace.last_focused_window)) return workspace.last_focused_window;
  if (open(workspace.main_window)) return workspace.main_window;
  if (workspace.window_states.empty()) return std::nullopt;
  return workspace.window_states.begin()->first;
}

WindowState& active_window_state(WorkspaceState& workspace) {
  const std::optional<WindowId> target = target_window_id(workspace);
  if (!target) diagnostics::panic("no window state");
  WindowState* state = find_window_state(workspace, *target);
  if (state == nullptr) diagnostics::panic("active window present");
  return *state;
}

}  // namespace velbrin::runtime
