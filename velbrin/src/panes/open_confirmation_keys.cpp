#include "panes/open_confirmation_keys.h"

#include "app_runtime/key_presses.h"
#include "panes/file_open_messages.h"

namespace velbrin::handlers {

PickerKey open_question_key(const app::PanesState& panes, const app::WorkspaceState& workspace,
                            const app::KeyPressed& press) {
  if (!panes.pending_open_file || workspace.pending_shutdown) return {};
  if (panes.pending_open_file->window != app::target_window_id(workspace)) return {};
  if (app::is_escape_press(press)) return {true, app::CancelOpenFile{}};
  if (app::is_named_key(press.key, app::NamedKey::Enter) && press.modifiers == 0)
    return {true, app::OpenFileAnyway{}};
  return tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::handlers
