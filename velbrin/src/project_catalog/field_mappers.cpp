/*
 * Builds the callbacks that turn a field's new text into a message, each remembering which field
 * it serves.
 */
#include "project_catalog/field_mappers.h"

#include <utility>

#include "project_catalog/location_picker/messages.h"
#include "project_catalog/messages.h"

namespace velbrin::project_catalog {

runtime::TextMapper project_field_message(bool directory) {
  // The flag is captured by value, because the mapper outlives this call.
  return [directory](std::string text) -> runtime::AppMessage {
    return ProjectEditorTextChanged{std::move(text), directory};
  };
}

runtime::TextMapper ssh_host_field_message(std::uint8_t field) {
  return [field](std::string text) -> runtime::AppMessage {
    return SshHostFieldChanged{std::move(text), field};
  };
}

runtime::TextMapper location_field_message(std::uint8_t field) {
  return [field](std::string text) -> runtime::AppMessage { return SshFieldChanged{std::move(text), field}; };
}

// Gives a finished message rather than a mapper, since a chip press brings no text.
runtime::AppMessage agent_launch_chip_message(const std::string& project, session::AgentKind agent) {
  return LaunchProjectAgent{project, agent};
}

}  // namespace velbrin::project_catalog
