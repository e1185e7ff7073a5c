#pragma once

// The launcher's one-step launches: resume a recent launch, start an agent in a catalog project,
// or start one in a folder at a chosen location. Each closes the launcher (a resume only once it
// started), records what the launch leaves behind and answers with the task that refreshes the
// agents' live status.

#include <cstdint>
#include <optional>
#include <string>

#include "agent_state/state.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/messages.h"
#include "agents/launcher/slices.h"
#include "catalog_state/state.h"
#include "pane_table/launch_target.h"
#include "panes/pane_grids.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// The wall clock in milliseconds since 1970.
std::int64_t unix_time_ms();

// The live-status poll for the kind of place a session just started in, while some main window's
// side panel shows the agent dock: the local poll, or the remote one for SSH; nothing for WSL.
runtime::Task dock_refresh_task(const runtime::WorkspaceState& workspace,
                                const pane_table::LaunchTarget& target);

// The catalog project with that id; none when it is not there (or the catalog does not hold together).
std::optional<agent_state::LaunchProject> catalog_project_by_id(
    const catalog_state::ProjectCatalogState& catalog, const std::string& id);

// An agent started in the catalog project with that id (this machine when it has left the catalog)
// becomes the project's last agent and its pane remembers the project, under `shown_name` when
// given, else the catalog's name. The answer is the live-status refresh for where it runs, or
// nothing when no session started.
runtime::Task launch_in_catalog_project(const LaunchSlices& slices, const panes::WindowContentView& content,
                                        const std::string& project_id, session::AgentKind agent,
                                        const std::optional<agent_state::LaunchOptions>& options,
                                        const std::optional<std::string>& shown_name = std::nullopt);
// An agent started in a folder at a location is remembered as a recent location. A start that
// fails, in a project or in a folder, leaves a status notice and no record.
runtime::Task launch_in_folder(const LaunchSlices& slices, const panes::WindowContentView& content,
                               const std::string& path, const agent_state::AgentLocation& location,
                               session::AgentKind agent,
                               const std::optional<agent_state::LaunchOptions>& options);

// A listed session that did not resume says why (the command that failed and its error) where it
// was pressed: in the launcher while it is open, else in the status bar.
void say_resume_failed(agent_state::AgentsState& agents, runtime::StatusNoticeState& notice,
                       const std::string& reason);

// A recent launch resumed from the launcher, which closes once it has started (or was running).
runtime::Task handle_resume_recent_launch(const LaunchSlices& slices, const panes::WindowContentView& content,
                                          const std::string& session_id);
runtime::Task handle_launch_agent_in_project(const LaunchSlices& slices,
                                             const panes::WindowContentView& content,
                                             const LaunchAgentInProject& launch);
// A project row's agent: an unknown project changes nothing; otherwise the row's agent menu closes
// before the launch is tried.
runtime::Task handle_launch_project_agent(const LaunchSlices& slices, const panes::WindowContentView& content,
                                          const std::string& project_id, session::AgentKind agent);
runtime::Task handle_launch_agent_in_folder(const LaunchSlices& slices,
                                            const panes::WindowContentView& content,
                                            const LaunchAgentInFolder& launch);

}  // namespace velbrin::agents
