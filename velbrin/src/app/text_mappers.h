#pragma once

// Mappers that turn an input's new text into the application message of its field. Views hand
// them to `on_input`; the text is moved into the message.

#include <cstdint>
#include <string>

#include "app/message_families.h"
#include "app_runtime/app_message.h"
#include "element/inline_function.h"

namespace velbrin::view {

using TextMapper = element::InlineFunction<app::AppMessage(std::string)>;

TextMapper provider_field_message(app::ProviderFormField field);
// The project editor's name (false) or directory (true).
TextMapper project_field_message(bool directory);
// A field of the SSH host editor (0 is the display name).
TextMapper ssh_host_field_message(std::uint8_t field);
// The location picker's SSH user name (1) or password (3).
TextMapper location_field_message(std::uint8_t field);

enum class OrchestratorSetupText : std::uint8_t { Name, Directory };
// The setup form's name or directory input of one window's form instance.
TextMapper orchestrator_setup_field_message(OrchestratorSetupText field, app::WindowId window,
                                            std::uint64_t generation);

// A numeric field of the scheduled input form.
TextMapper schedule_text_message(app::ScheduleField field);

// The agent bridge dialog's SSH fields, and its other inputs by the message that carries their
// text (SetBrokerUrl, SetHostFolder, SetInvite, SetClientFolder, SetApprovedCommand).
TextMapper agent_bridge_ssh_field_message(app::SshField field);
template <class Edit>
TextMapper agent_bridge_field_message() {
  return [](std::string text) -> app::AppMessage {
    return app::AgentBridgeDialogMessage{app::AgentBridgeMessage(Edit{std::move(text)})};
  };
}

}  // namespace velbrin::view
