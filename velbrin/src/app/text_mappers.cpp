/*
 * Each function captures which field an input edits and returns a callable that puts the input's
 * new text and that field into one application message. The text arrives by value and the captures
 * are only read, so one mapper can serve any number of edits.
 */
#include "app/text_mappers.h"

#include <utility>

#include "app/message_families.h"

namespace velbrin::view {

TextMapper provider_field_message(app::ProviderFormField field) {
  return [field](std::string text) -> app::AppMessage {
    return app::ProviderFieldEdited{std::move(text), field};
  };
}

TextMapper project_field_message(bool directory) {
  return [directory](std::string text) -> app::AppMessage {
    return app::ProjectEditorTextChanged{std::move(text), directory};
  };
}

TextMapper ssh_host_field_message(std::uint8_t field) {
  return [field](std::string text) -> app::AppMessage {
    return app::SshHostFieldChanged{std::move(text), field};
  };
}

TextMapper location_field_message(std::uint8_t field) {
  return [field](std::string text) -> app::AppMessage {
    return app::SshFieldChanged{std::move(text), field};
  };
}

TextMapper orchestrator_setup_field_message(OrchestratorSetupText field, app::WindowId window,
                                            std::uint64_t generation) {
  // The window and generation are fixed when the mapper is made and travel with each edit, so a
  // message names the form instance it was typed in.
  return [field, window, generation](std::string text) -> app::AppMessage {
    // Naming SetupElement on the first branch gives the conditional one type that Directory
    // converts to; only the chosen branch runs, so the text is moved once.
    app::SetupElement element = field == OrchestratorSetupText::Name
                                    ? app::SetupElement(app::setup_element::Name{std::move(text)})
                                    : app::setup_element::Directory{std::move(text)};
    return app::OrchestratorSetupEvent{std::move(element), window, generation};
  };
}

TextMapper schedule_text_message(app::ScheduleField field) {
  return [field](std::string text) -> app::AppMessage {
    return app::ScheduleFormEvent{app::schedule_form_event::SetText{field, std::move(text)}};
  };
}

TextMapper agent_bridge_ssh_field_message(app::SshField field) {
  return [field](std::string text) -> app::AppMessage {
    return app::AgentBridgeDialogMessage{app::agent_bridge_message::EditSshField{std::move(text), field}};
  };
}

}  // namespace velbrin::view
