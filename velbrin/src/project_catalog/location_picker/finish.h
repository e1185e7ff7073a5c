#pragma once

// Finishing the location picker: the chosen folder, place and agent start an agent there, or the
// picker says what is missing and stays open.

#include <optional>
#include <string>

#include "agent_state/launch_records.h"
#include "base/expected.h"
#include "catalog_state/state.h"
#include "runtime/app_message.h"

namespace velbrin::project_catalog {

// The target step's choice as a launch place, or the text that says what is wrong with it.
expected<agent_state::AgentLocation, std::string> validate_new_agent_location(
    const catalog_state::LocationPicker& picker);

// The launch the finished picker asks for (the picker is closed), or none: no picker, or its
// choice failed the check and the picker shows why.
std::optional<runtime::AppMessage> finish_location_picker(catalog_state::ProjectCatalogState& catalog);

}  // namespace velbrin::project_catalog
