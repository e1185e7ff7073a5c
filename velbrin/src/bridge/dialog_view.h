#pragma once

// The Agent Bridge dialog's card: the role buttons, the Host, Client or local smoke test section
// with its status line, and the footer, over the dimmed backdrop that hides it. It only reads
// the form; every control sends an Agent Bridge dialog message.

#include <string>
#include <string_view>
#include <utility>

#include "bridge/dialog_state.h"
#include "bridge/messages.h"
#include "runtime/input_mappers.h"
#include "runtime/view_element.h"

namespace velbrin::bridge {

// The card's largest size, the margin it keeps in a window too short or narrow for that, and the
// card's widget id.
inline constexpr element::Size kAgentBridgeCardSize{720, 620};
inline constexpr float kAgentBridgeCardMargin = 16;
inline constexpr std::string_view kAgentBridgeCardId = "agent-bridge-card";

runtime::AppElement agent_bridge_dialog(const AgentBridgeDialog& dialog, const theme::ThemeTokens& palette);

// The dialog's SSH fields, and its other inputs by the message that carries their text
// (SetBrokerUrl, SetHostFolder, SetInvite, SetClientFolder, SetApprovedCommand).
runtime::TextMapper agent_bridge_ssh_field_message(SshField field);
template <class Edit>
runtime::TextMapper agent_bridge_field_message() {
  return [](std::string text) -> runtime::AppMessage {
    return AgentBridgeDialogMessage{AgentBridgeMessage(Edit{std::move(text)})};
  };
}

}  // namespace velbrin::bridge
