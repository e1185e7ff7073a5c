#include "orchestrator/panel.h"

#include "app_runtime/key_presses.h"

namespace velbrin::handlers {

std::optional<orchestrator_setup::SetupFocusMove> panel_focus_move(const app::KeyPressed& press) {
  if (const std::optional<bool> forward = app::tab_press_forward(press))
    return *forward ? orchestrator_setup::SetupFocusMove::Forward
                    : orchestrator_setup::SetupFocusMove::Backward;
  const auto* named = std::get_if<app::NamedKey>(&press.key);
  if (press.modifiers != 0) return std::nullopt;
  const auto* text = std::get_if<std::string>(&press.key);
  const bool activates = named ? *named == app::NamedKey::Enter || *named == app::NamedKey::Space
                               : text != nullptr && *text == " ";
  if (activates) return orchestrator_setup::SetupFocusMove::Activate;
  return std::nullopt;
}

}  // namespace velbrin::handlers
