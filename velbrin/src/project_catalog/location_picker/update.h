#pragma once

// The location picker's messages: opening it on a target, its steps (distribution, SSH
// destination or alias, folder browsing), the launch agent, and starting at the chosen place.

#include <functional>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "project_catalog/location_picker/messages.h"
#include "runtime/app_message.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::project_catalog {

struct LocationPickerContext {
  // Handles a chained message at once through the update function.
  std::function<runtime::Task(runtime::AppMessage)> chain;
  // Closes a shown launcher, ending its input claims; a picker opens in its place.
  std::function<void()> close_launcher;
};

runtime::Task update_location_picker(catalog_state::ProjectCatalogState& catalog,
                                     const agent_state::AgentsState& agents,
                                     runtime::FamilyMessage<LocationPickerMessages>& message,
                                     const LocationPickerContext& context);

}  // namespace velbrin::project_catalog
