#pragma once

// The Agent Bridge dialog's card: the role buttons, the Host, Client or local smoke test section
// with its status line, and the footer, over the dimmed backdrop that hides it. It only reads
// the form; every control sends an Agent Bridge dialog message.

#include <string>
#include <string_view>
#include <utility>

#include "app_runtime/input_mappers.h"
#include "app_runtime/view_element.h"
#include "bridge/dialog_state.h"
#include "bridge/messages.h"

namespace velbrin::view {

// The card's largest size, the margin it keeps in a window too short or narrow for that, and the
// card's widget id.
inline constexpr element::Size kAgentBridgeCardSize{720, 620};
inline constexpr float kAgentBridgeCardMargin = 16;
inline constexpr std::string_view kAgentBridgeCardId = "agent-bridge-card";

AppElement agent_bridge_dialog(const app::AgentBridgeDialog& dialog, const theme::ThemeTokens& palette);

// The dialog's SSH fields, and its other inputs by the message that carries their text
// (SetBrokerUrl, SetHostFolder, SetInvite, SetClientFolder, SetApprovedCommand).
TextMapper agent_bridge_ssh_field_message(app::SshField field);
template <class Edit>
TextMapper agent_bridge_field_message() {
  return [](std::string text) -> app::AppMessage {
    return app::AgentBridgeDialogMessage{app::AgentBridgeMessage(Edit{std::move(text)})};
  };
}

}  // namespace velbrin::view
