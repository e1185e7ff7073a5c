/*
 * Turns a row press, Escape or Back into the message that takes its place, judged from the current
 * catalog and picker state. The first two functions only read that state and answer with a
 * message. The Back function can also change it, and then answers with a task or nothing.
 */
#include "project_catalog/chained_messages.h"

#include <algorithm>

#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/messages.h"

namespace velbrin::project_catalog {

std::optional<runtime::AppMessage> open_project_row(const catalog_state::ProjectCatalogState& catalog,
                                                    const agent_state::AgentsState& agents,
                                                    const OpenProjectRow& row) {
  const auto& projects = catalog.project_catalog.projects;
  const auto project = std::find_if(projects.begin(), projects.end(), [&](const projects::CatalogProject& p) {
    return p.id == row.project_id;
  });
  if (project == projects.end()) return std::nullopt;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  if (const auto by_id = agents.last_agent_by_project.find(project->id);
      by_id != agents.last_agent_by_project.end()) {
    agent = by_id->second;
  } else if (const auto by_name = agents.last_agent_by_project.find(project->name);
             by_name != agents.last_agent_by_project.end()) {
    agent = by_name->second;
  }
  // The message carries the project's id even when the agent was found under its name.
  return runtime::AppMessage(LaunchProjectAgent{project->id, agent});
}

std::optional<runtime::AppMessage> location_picker_escape(const catalog_state::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return std::nullopt;
  const bool local = catalog.location_picker->target == catalog_state::LocationTargetKind::Local;
  // A remote picker that is not browsing is on its first step, with nothing to go back to.
  if (local || !catalog.location_picker->browsing) return runtime::AppMessage(CloseLocationPicker{});
  return runtime::AppMessage(LocationPickerBack{});
}

PickerBack location_picker_back(catalog_state::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return {};
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  if (picker.target == catalog_state::LocationTargetKind::Local)
    return {runtime::AppMessage(CloseLocationPicker{}), {}};
  // Read before leave_folder_browser, which may change the picker that this reference points into.
  const bool ssh = picker.target == catalog_state::LocationTargetKind::Ssh;
  leave_folder_browser(catalog);
  // WSL needs no focus task, as its first step is a list without a text field.
  if (!ssh) return {};
  return {std::nullopt, runtime::action_task(runtime::FocusTextInput{kPickerSshDestinationField, ""})};
}

}  // namespace velbrin::project_catalog
