#pragma once

// The update cases of the Projects panel and its dialogs: the sidebar's search, groups and agent
// menus, the SSH host editor, the add-project chooser and the project editor.

#include <functional>
#include <optional>

#include "agent_state/state.h"
#include "agents/launcher/panel.h"
#include "catalog_state/state.h"
#include "project_catalog/messages.h"
#include "project_catalog/ssh_host_editor.h"
#include "runtime/message_family.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

struct ProjectsContext {
  ConfigFolder config_dir;  // where projects.toml lives; none when unknown
  agents::RecentPanelContext recent;
  // Handles a chained message at once through the update function.
  std::function<runtime::Task(runtime::AppMessage)> chain;
  // Starts a project row's agent through the launcher, which reaches most of the application.
  std::function<runtime::Task(const LaunchProjectAgent&)> launch_project_agent;
};

runtime::Task update_projects(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                              const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                              runtime::StatusNoticeState& notice,
                              runtime::FamilyMessage<ProjectMessages>& message,
                              const ProjectsContext& context);

}  // namespace velbrin::project_catalog
