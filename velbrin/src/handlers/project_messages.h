#pragma once

// The update cases of the Projects panel and its dialogs: the sidebar's search, groups and agent
// menus, the SSH host editor, the add-project chooser and the project editor.

#include <cstdint>
#include <functional>
#include <optional>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"
#include "handlers/launcher_panel.h"
#include "handlers/ssh_host_editor.h"

namespace velbrin::handlers {

struct ProjectsContext {
  ConfigFolder config_dir;  // where projects.toml lives; none when unknown
  RecentPanelContext recent;
  // Handles a chained message at once through the update function.
  std::function<app::Task(app::AppMessage)> chain;
};

bool is_project_message(std::uint16_t number);

// Handles the messages above; none for any other message.
std::optional<app::Task> update_projects(app::App& app, app::AppMessage& message,
                                         const ProjectsContext& context);

}  // namespace velbrin::handlers
