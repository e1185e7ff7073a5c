#include "agents/launcher/launch_options_keys.h"

#include "agents/launcher/launch_options_messages.h"

namespace velbrin::handlers {

PickerKey launch_options_key(const app::AgentsState& agents, const app::KeyPressed& press) {
  if (!agents.launch_options) return {};
  if (press.key == app::LogicalKey(app::NamedKey::Escape))
    return {true, app::AppMessage(app::CloseLaunchOptions{})};
  // The dialog hides the pane behind it: a key no field took goes nowhere, never to that pane.
  return tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::handlers
