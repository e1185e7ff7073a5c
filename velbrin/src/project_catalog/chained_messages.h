#pragma once

// Messages that decide which other message runs in their place: the update function dispatches
// the answer at once and returns its task as their own.

#include <optional>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "project_catalog/messages.h"
#include "runtime/app_message.h"
#include "runtime/task.h"

namespace velbrin::project_catalog {

// A project row's press starts the agent last used for the project (by id, then by name), else
// Claude Code; none for a project the catalog does not have.
std::optional<runtime::AppMessage> open_project_row(const catalog_state::ProjectCatalogState& catalog,
                                                    const agent_state::AgentsState& agents,
                                                    const OpenProjectRow& row);

// Escape closes the location picker, except in a remote target's folder browser, where it goes
// back as the Back button does; none without a picker.
std::optional<runtime::AppMessage> location_picker_escape(const catalog_state::ProjectCatalogState& catalog);

// Back from a remote target's folder browser leaves the browser (the SSH destination field gets
// the focus); a Local target has no browser to leave and closes the picker instead.
struct PickerBack {
  std::optional<runtime::AppMessage> chained;  // set: dispatch it in this message's place
  runtime::Task task;
};
PickerBack location_picker_back(catalog_state::ProjectCatalogState& catalog);

}  // namespace velbrin::project_catalog
