#include "workspace/window_frame.h"

#include <algorithm>
#include <cmath>

#include "panes/terminal_sizes.h"
#include "workspace/dock_actions.h"
#include "workspace/frame_messages.h"
#include "workspace/side_panel_strip.h"
#include "workspace/tab_drag.h"
#include "workspace/window_messages.h"

namespace velbrin::handlers {
namespace {

constexpr float kPanelMinimum = 180;
constexpr float kPanelMaximum = 480;
constexpr float kPanelFallback = 250;

std::optional<app::ResizeDirection> grip_direction(std::uint8_t code) {
  switch (code) {
    case 0:
      return app::ResizeDirection::North;
    case 1:
      return app::ResizeDirection::South;
    case 2:
      return app::ResizeDirection::East;
    case 3:
      return app::ResizeDirection::West;
    case 4:
      return app::ResizeDirection::NorthEast;
    case 5:
      return app::ResizeDirection::NorthWest;
    case 6:
      return app::ResizeDirection::SouthEast;
    case 7:
      return app::ResizeDirection::SouthWest;
    default:
      return std::nullopt;
  }
}

}  // namespace

app::Task handle_title_bar_drag(app::WorkspaceState& workspace, app::WindowId window) {
  cancel_pane_drag(workspace);
  if (app::WindowState* state = app::find_window_state(workspace, window)) {
    state->side_panel_resizing = false;
    state->drag.reset();
  }
  return app::window_action_task({window, app::StartWindowFrame{app::kFrameMove}},
                                 [](app::WindowReply reply) {
                                   const auto* outcome = std::get_if<app::Outcome<void>>(&reply);
                                   if (outcome && !*outcome)
                                     return app::AppMessage(app::ShowStatusNotice{outcome->error()});
                                   return app::AppMessage(app::ShowStatusNotice{});
                                 });
}

app::Task handle_toggle_maximize(app::WorkspaceState& workspace, app::WindowId window) {
  if (app::WindowState* state = app::find_window_state(workspace, window))
    state->maximized = !state->maximized;
  return app::action_task(app::ChangeWindowMode{window, app::WindowModeChange::ToggleMaximized});
}

app::Task handle_toggle_fullscreen(app::WindowId window) {
  return app::action_task(app::ChangeWindowMode{window, app::WindowModeChange::ToggleFullscreen});
}

app::Task handle_minimize(app::WorkspaceState& workspace, app::WindowId window) {
  if (app::WindowState* state = app::find_window_state(workspace, window)) state->minimized = true;
  return app::action_task(app::ChangeWindowMode{window, app::WindowModeChange::Minimize});
}

app::Task handle_close_clicked(app::WindowId window) {
  return app::task_done(app::WindowCloseRequested{window});
}

app::Task handle_edge_resize(const app::WorkspaceState& workspace, const app::StartWindowEdgeResize& resize) {
  const auto found = workspace.window_states.find(resize.window);
  if (found == workspace.window_states.end() || found->second.maximized || found->second.fullscreen)
    return {};
  const std::optional<app::ResizeDirection> direction = grip_direction(resize.direction);
  if (!direction) return {};
  return app::action_task(app::StartWindowResize{resize.window, *direction});
}

app::Task handle_side_panel_splitter_pressed(app::WorkspaceState& workspace) {
  if (app::WindowState* state = actions::target_window_state(workspace)) state->side_panel_resizing = true;
  return {};
}

app::Task handle_side_panel_width_auto(app::PanesState& panes, app::WorkspaceState& workspace,
                                       const view::WindowContentView& content) {
  const std::optional<app::WindowId> target = app::target_window_id(workspace);
  if (!target) return {};
  app::WindowState& state = workspace.window_states.at(*target);
  state.side_panel_resizing = false;
  state.side_panel_mode = app::SidePanelMode::Auto;
  relayout_window(panes, workspace, content, *target);
  return {};
}

void drag_side_panel(app::WindowState& window, float x) {
  // The panel starts right of the view strip.
  const float asked = x - view::kSidePanelStripWidth;
  const float wanted =
      std::isfinite(asked) ? std::clamp(asked, kPanelMinimum, kPanelMaximum) : kPanelFallback;
  float room = 0.4f * std::max(window.window_size.width - view::kSidePanelStripWidth, 0.0f);
  if (std::isinf(room)) room = 0;
  const float cap = std::clamp(room, kPanelMinimum, kPanelMaximum);
  const float width = std::isnan(std::min(wanted, cap)) ? wanted : std::min(wanted, cap);
  window.side_panel_mode = app::SidePanelMode::Custom;
  window.side_panel_px = std::clamp(width, kPanelMinimum, kPanelMaximum);
}

}  // namespace velbrin::handlers
