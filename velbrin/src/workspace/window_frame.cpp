/*
 * Turns title bar, edge grip and splitter input into window state changes and tasks for the window
 * system. A title bar press is first stored in `title_bar_press`; later pointer moves are measured
 * against it, and the system's move starts once they are far enough away. Maximize and minimize
 * update their flag at once and then return the action, without waiting for a report. The splitter
 * sets `side_panel_resizing`, and `drag_side_panel` turns a pointer position into a bounded panel
 * width.
 */
#include "workspace/window_frame.h"

#include <algorithm>
#include <cmath>

#include "panes/terminal_sizes.h"
#include "runtime/dock_actions.h"
#include "workspace/frame_messages.h"
#include "workspace/side_panel_strip.h"
#include "workspace/tab_drag.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {
namespace {

constexpr float kPanelMinimum = 180;
constexpr float kPanelMaximum = 480;
constexpr float kPanelFallback = 250;

std::optional<runtime::ResizeDirection> grip_direction(std::uint8_t code) {
  switch (code) {
    case 0:
      return runtime::ResizeDirection::North;
    case 1:
      return runtime::ResizeDirection::South;
    case 2:
      return runtime::ResizeDirection::East;
    case 3:
      return runtime::ResizeDirection::West;
    case 4:
      return runtime::ResizeDirection::NorthEast;
    case 5:
      return runtime::ResizeDirection::NorthWest;
    case 6:
      return runtime::ResizeDirection::SouthEast;
    case 7:
      return runtime::ResizeDirection::SouthWest;
    default:
      return std::nullopt;
  }
}

}  // namespace

runtime::Task handle_title_bar_drag(runtime::WorkspaceState& workspace, runtime::WindowId window) {
  cancel_pane_drag(workspace);
  if (runtime::WindowState* state = runtime::find_window_state(workspace, window)) {
    state->side_panel_resizing = false;
    state->drag.reset();
    // The handler is given no position, so the last known pointer position stands in for the press
    // point.
    state->title_bar_press = runtime::last_pointer_position(workspace, window);
  }
  return {};
}

runtime::Task follow_title_bar_press(runtime::WorkspaceState& workspace, const DragMoved& moved,
                                     const std::function<bool()>& button_down) {
  runtime::WindowState* state = runtime::find_window_state(workspace, moved.window);
  if (state == nullptr || !state->title_bar_press) return {};
  // An empty `button_down` skips this check, and the distance alone then decides.
  if (button_down && !button_down()) {
    state->title_bar_press.reset();
    return {};
  }
  const element::Point press = *state->title_bar_press;
  // Straight-line distance: from a press at (100, 10), a move to (103, 14) is 5 away. A distance
  // exactly equal to the limit still waits.
  if (std::hypot(moved.x - press.x, moved.y - press.y) <= kDragStartDistance) return {};
  // Cleared before the move is requested, so the pointer moves that follow do not request it
  // again.
  state->title_bar_press.reset();
  return runtime::window_action_task({moved.window, runtime::StartWindowFrame{runtime::kFrameMove}},
                                     [](runtime::WindowReply reply) {
                                       const auto* outcome = std::get_if<runtime::Outcome<void>>(&reply);
                                       if (outcome && !*outcome)
                                         return runtime::AppMessage(ShowStatusNotice{outcome->error()});
                                       return runtime::AppMessage(ShowStatusNotice{});
                                     });
}

runtime::Task handle_toggle_maximize(runtime::WorkspaceState& workspace, runtime::WindowId window) {
  if (runtime::WindowState* state = runtime::find_window_state(workspace, window)) {
    state->maximized = !state->maximized;
    // A press left here would let the next pointer move start dragging the window that was just
    // toggled.
    state->title_bar_press.reset();
  }
  return runtime::action_task(runtime::ChangeWindowMode{window, runtime::WindowModeChange::ToggleMaximized});
}

runtime::Task handle_toggle_fullscreen(runtime::WindowId window) {
  return runtime::action_task(runtime::ChangeWindowMode{window, runtime::WindowModeChange::ToggleFullscreen});
}

runtime::Task handle_minimize(runtime::WorkspaceState& workspace, runtime::WindowId window) {
  if (runtime::WindowState* state = runtime::find_window_state(workspace, window)) state->minimized = true;
  return runtime::action_task(runtime::ChangeWindowMode{window, runtime::WindowModeChange::Minimize});
}

// Closes nothing itself: it posts WindowCloseRequested and leaves the closing to that message's
// handler.
runtime::Task handle_close_clicked(runtime::WindowId window) {
  return runtime::task_done(runtime::WindowCloseRequested{window});
}

runtime::Task handle_edge_resize(const runtime::WorkspaceState& workspace,
                                 const StartWindowEdgeResize& resize) {
  const auto found = workspace.window_states.find(resize.window);
  if (found == workspace.window_states.end() || found->second.maximized || found->second.fullscreen)
    return {};
  const std::optional<runtime::ResizeDirection> direction = grip_direction(resize.direction);
  if (!direction) return {};
  return runtime::action_task(runtime::StartWindowResize{resize.window, *direction});
}

runtime::Task handle_side_panel_splitter_pressed(runtime::WorkspaceState& workspace) {
  if (runtime::WindowState* state = runtime::target_window_state(workspace))
    state->side_panel_resizing = true;
  return {};
}

runtime::Task handle_side_panel_width_auto(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                           const panes::WindowContentView& content) {
  const std::optional<runtime::WindowId> target = runtime::target_window_id(workspace);
  if (!target) return {};
  runtime::WindowState& state = workspace.window_states.at(*target);
  state.side_panel_resizing = false;
  state.side_panel_mode = runtime::SidePanelMode::Auto;
  panes::relayout_window(panes, workspace, content, *target);
  return {};
}

// The pointer's wish is limited by 40% of the window right of the strip, but the minimum wins over
// that share. With 1000 right of the strip, the cap is 400, so a wish of 450 gives 400. With 300
// there, the share is 120, the cap is raised to 180, and the panel gets 180.
void drag_side_panel(runtime::WindowState& window, float x) {
  // The panel starts right of the view strip.
  const float asked = x - runtime::kSidePanelStripWidth;
  // A NaN or infinite position gives 250 instead of an edge value; the cap below can still lower
  // it.
  const float wanted =
      std::isfinite(asked) ? std::clamp(asked, kPanelMinimum, kPanelMaximum) : kPanelFallback;
  float room = 0.4f * std::max(window.window_size.width - runtime::kSidePanelStripWidth, 0.0f);
  // An infinite window width would otherwise give the largest cap; as 0 it gives the smallest,
  // 180.
  if (std::isinf(room)) room = 0;
  const float cap = std::clamp(room, kPanelMinimum, kPanelMaximum);
  // The argument order matters: comparisons with NaN are false, so for a NaN cap std::min returns
  // its first argument, and `wanted` stands.
  const float width = std::isnan(std::min(wanted, cap)) ? wanted : std::min(wanted, cap);
  window.side_panel_mode = runtime::SidePanelMode::Custom;
  window.side_panel_px = std::clamp(width, kPanelMinimum, kPanelMaximum);
}

}  // namespace velbrin::workspace
