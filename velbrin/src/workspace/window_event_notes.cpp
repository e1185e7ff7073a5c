#include "workspace/window_event_notes.h"

namespace velbrin::handlers {
namespace {

void set_file_drag_hover(app::WorkspaceState& workspace, bool hover) {
  const std::optional<app::WindowId> window = app::target_window_id(workspace);
  if (!window) return;
  if (const auto found = workspace.window_states.find(*window); found != workspace.window_states.end())
    found->second.file_drag_hover = hover;
}

}  // namespace

bool note_window_event(app::WorkspaceState& workspace, const app::RuntimeEvent& event) {
  if (const auto* changed = std::get_if<app::ModifiersChanged>(&event)) {
    workspace.keyboard_modifiers = changed->modifiers;
    return true;
  }
  if (std::holds_alternative<app::FileHovered>(event) ||
      std::holds_alternative<app::FilesHoveredLeft>(event)) {
    set_file_drag_hover(workspace, std::holds_alternative<app::FileHovered>(event));
    return true;
  }
  if (std::holds_alternative<app::FileDropped>(event)) set_file_drag_hover(workspace, false);
  return false;
}

}  // namespace velbrin::handlers
