/*
 * Files hover and modifier events into the workspace state and returns whether the event is
 * thereby used up; hover goes to the window `target_window_id` names.
 */
#include "workspace/window_event_notes.h"

namespace velbrin::workspace {
namespace {

void set_file_drag_hover(runtime::WorkspaceState& workspace, bool hover) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  // Without a target window, or a state entry for it, the hover is dropped, yet the event still
  // counts as handled.
  if (!window) return;
  if (const auto found = workspace.window_states.find(*window); found != workspace.window_states.end())
    found->second.file_drag_hover = hover;
}

}  // namespace

bool note_window_event(runtime::WorkspaceState& workspace, const runtime::RuntimeEvent& event) {
  if (const auto* changed = std::get_if<runtime::ModifiersChanged>(&event)) {
    workspace.keyboard_modifiers = changed->modifiers;
    return true;
  }
  if (std::holds_alternative<runtime::FileHovered>(event) ||
      std::holds_alternative<runtime::FilesHoveredLeft>(event)) {
    // Entering and leaving share this branch: FileHovered passes true, FilesHoveredLeft false.
    set_file_drag_hover(workspace, std::holds_alternative<runtime::FileHovered>(event));
    return true;
  }
  if (std::holds_alternative<runtime::FileDropped>(event)) set_file_drag_hover(workspace, false);
  return false;
}

}  // namespace velbrin::workspace
