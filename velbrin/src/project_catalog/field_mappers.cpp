#include "project_catalog/field_mappers.h"

#include <utility>

#include "project_catalog/location_picker/messages.h"
#include "project_catalog/messages.h"

namespace velbrin::view {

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

app::AppMessage agent_launch_chip_message(const std::string& project, app::AgentKind agent) {
  return app::LaunchProjectAgent{project, agent};
}

}  // namespace velbrin::view
