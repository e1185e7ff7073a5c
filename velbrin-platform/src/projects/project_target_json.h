#pragma once

// The JSON writer of a launch target (for store sources; brings in nlohmann).

#include <nlohmann/json.hpp>

#include "projects/project_target.h"

namespace velbrin::projects {

// Adds the member "target" holding the target's object: the tag first, then its fields,
// an absent port as null.
void write_project_target(nlohmann::ordered_json& object, const ProjectTarget& target);

}  // namespace velbrin::projects
