#pragma once

// The Agent Bridge dialog's card: the role buttons, the Host, Client or local smoke test section
// with its status line, and the footer, over the dimmed backdrop that hides it. It only reads
// the form; every control sends an Agent Bridge dialog message.

#include <string>
#include <utility>

#include "app_runtime/input_mappers.h"
#include "app_runtime/view_element.h"
#include "bridge/dialog_state.h"
#include "bridge/messages.h"

namespace velbrin::view {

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
