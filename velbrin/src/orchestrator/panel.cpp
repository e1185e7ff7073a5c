/*
 * Maps a key press to a focus move for the panel, testing Tab first and the activating keys after
 * it.
 */
#include "orchestrator/panel.h"

#include "runtime/key_presses.h"

namespace velbrin::orchestrator {

std::optional<orchestrator_setup::SetupFocusMove> panel_focus_move(const runtime::KeyPressed& press) {
  if (const std::optional<bool> forward = runtime::tab_press_forward(press))
    return *forward ? orchestrator_setup::SetupFocusMove::Forward
                    : orchestrator_setup::SetupFocusMove::Backward;
  const auto* named = std::get_if<runtime::NamedKey>(&press.key);
  // Comes after the Tab test because Shift+Tab carries a modifier and must still move backward;
  // Shift+Enter, by contrast, ends here with no move.
  if (press.modifiers != 0) return std::nullopt;
  const auto* text = std::get_if<std::string>(&press.key);
  const bool activates = named ? *named == runtime::NamedKey::Enter || *named == runtime::NamedKey::Space
                               : text != nullptr && *text == " ";
  if (activates) return orchestrator_setup::SetupFocusMove::Activate;
  return std::nullopt;
}

}  // namespace velbrin::orchestrator
