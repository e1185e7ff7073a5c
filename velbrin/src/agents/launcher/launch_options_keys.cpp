#include "agents/launcher/launch_options_keys.h"

#include "agents/launcher/launch_options_messages.h"

namespace velbrin::agents {

runtime::PickerKey launch_options_key(const agent_state::AgentsState& agents,
                                      const runtime::KeyPressed& press) {
  if (!agents.launch_options) return {};
  if (press.key == runtime::LogicalKey(runtime::NamedKey::Escape))
    return {true, runtime::AppMessage(CloseLaunchOptions{})};
  // The dialog hides the pane behind it: a key no field took goes nowhere, never to that pane.
  return runtime::tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::agents
