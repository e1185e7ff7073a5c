/*
 * Turns a key press into an answer for the waiting question; an empty result leaves the press to
 * others, a filled one holds it.
 */
#include "panes/open_confirmation_keys.h"

#include "panes/file_open_messages.h"
#include "runtime/key_presses.h"

namespace velbrin::panes {

runtime::PickerKey open_question_key(const runtime::PanesState& panes,
                                     const runtime::WorkspaceState& workspace,
                                     const runtime::KeyPressed& press) {
  if (!panes.pending_open_file || workspace.pending_shutdown) return {};
  if (panes.pending_open_file->window != runtime::target_window_id(workspace)) return {};
  if (runtime::is_escape_press(press)) return {true, CancelOpenFile{}};
  // Enter with a modifier held fails this test and is held below without answering.
  if (runtime::is_named_key(press.key, runtime::NamedKey::Enter) && press.modifiers == 0)
    return {true, OpenFileAnyway{}};
  return runtime::tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::panes
