#pragma once

// The update cases of the Projects panel and its dialogs: the sidebar's search, groups and agent
// menus, the SSH host editor, the add-project chooser and the project editor.

#include <functional>
#include <optional>

#include "agents/launcher/panel.h"
#include "agents/state.h"
#include "app_runtime/message_family.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "project_catalog/messages.h"
#include "project_catalog/ssh_host_editor.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

struct ProjectsContext {
  ConfigFolder config_dir;  // where projects.toml lives; none when unknown
  RecentPanelContext recent;
  // Handles a chained message at once through the update function.
  std::function<app::Task(app::AppMessage)> chain;
  // Starts a project row's agent through the launcher, which reaches most of the application.
  std::function<app::Task(const app::LaunchProjectAgent&)> launch_project_agent;
};

app::Task update_projects(app::ProjectCatalogState& catalog, app::AgentsState& agents,
                          const app::PanesState& panes, app::WorkspaceState& workspace,
                          app::StatusNoticeState& notice, app::FamilyMessage<app::ProjectMessages>& message,
                          const ProjectsContext& context);

}  // namespace velbrin::handlers
