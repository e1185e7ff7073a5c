#pragma once

// The location picker's messages: opening it on a target, its steps (distribution, SSH
// destination or alias, folder browsing), the launch agent, and starting at the chosen place.

#include <functional>

#include "agents/state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/state.h"

namespace velbrin::handlers {

struct LocationPickerContext {
  // Handles a chained message at once through the update function.
  std::function<app::Task(app::AppMessage)> chain;
  // Closes a shown launcher, ending its input claims; a picker opens in its place.
  std::function<void()> close_launcher;
};

app::Task update_location_picker(app::ProjectCatalogState& catalog, const app::AgentsState& agents,
                                 app::FamilyMessage<app::LocationPickerMessages>& message,
                                 const LocationPickerContext& context);

}  // namespace velbrin::handlers
