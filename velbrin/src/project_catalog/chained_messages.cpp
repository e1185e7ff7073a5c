#include "project_catalog/chained_messages.h"

#include <algorithm>

#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/messages.h"

namespace velbrin::handlers {

std::optional<app::AppMessage> open_project_row(const app::ProjectCatalogState& catalog,
                                                const app::AgentsState& agents,
                                                const app::OpenProjectRow& row) {
  const auto& projects = catalog.project_catalog.projects;
  const auto project = std::find_if(projects.begin(), projects.end(), [&](const projects::CatalogProject& p) {
    return p.id == row.project_id;
  });
  if (project == projects.end()) return std::nullopt;
  app::AgentKind agent = app::AgentKind::ClaudeCode;
  if (const auto by_id = agents.last_agent_by_project.find(project->id);
      by_id != agents.last_agent_by_project.end()) {
    agent = by_id->second;
  } else if (const auto by_name = agents.last_agent_by_project.find(project->name);
             by_name != agents.last_agent_by_project.end()) {
    agent = by_name->second;
  }
  return app::AppMessage(app::LaunchProjectAgent{project->id, agent});
}

std::optional<app::AppMessage> location_picker_escape(const app::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return std::nullopt;
  const bool local = catalog.location_picker->target == app::LocationTargetKind::Local;
  if (local || !catalog.location_picker->browsing) return app::AppMessage(app::CloseLocationPicker{});
  return app::AppMessage(app::LocationPickerBack{});
}

PickerBack location_picker_back(app::ProjectCatalogState& catalog) {
  if (!catalog.location_picker) return {};
  app::LocationPicker& picker = *catalog.location_picker;
  if (picker.target == app::LocationTargetKind::Local)
    return {app::AppMessage(app::CloseLocationPicker{}), {}};
  const bool ssh = picker.target == app::LocationTargetKind::Ssh;
  leave_folder_browser(catalog);
  if (!ssh) return {};
  return {std::nullopt, app::action_task(app::FocusTextInput{kPickerSshDestinationField, ""})};
}

}  // namespace velbrin::handlers
