#pragma once

// The launcher's one-step launches: resume a recent launch, start an agent in a catalog project,
// or start one in a folder at a chosen location. Each closes the launcher, records what the launch
// leaves behind and answers with the task that refreshes the agents' live status.

#include <string>

#include "app/app_state.h"
#include "app/task.h"
#include "pane_table/launch_target.h"

namespace velbrin::handlers {

// The live-status poll for the kind of place a session just started in, while some main window's
// side panel shows the agent dock: the local poll, or the remote one for SSH; nothing for WSL.
app::Task dock_refresh_task(const app::App& app, const pane_table::LaunchTarget& target);

app::Task handle_resume_recent_launch(app::App& app, const std::string& session_id);
app::Task handle_launch_agent_in_project(app::App& app, const app::LaunchAgentInProject& launch);
// A project row's agent: an unknown project changes nothing; otherwise the row's agent menu closes
// before the launch is tried.
app::Task handle_launch_project_agent(app::App& app, const app::LaunchProjectAgent& launch);
app::Task handle_launch_agent_in_folder(app::App& app, const app::LaunchAgentInFolder& launch);

}  // namespace velbrin::handlers
