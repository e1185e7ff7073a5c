#pragma once

// The status of agent panes on SSH hosts as the per-host status scripts report it: which panes
// are watched, one poll on request, and how a poll's batch reaches the per-pane status.

#include "agents/state.h"
#include "agents/status/messages.h"
#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "model_providers/state.h"
#include "project_catalog/state.h"
#include "remote_hosts/session_status_records.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// What a poll asks now. While the Agent Dock shows or a pane is shared, every agent pane on an
// SSH host; otherwise those a scheduled input waits on. Claude Code panes that name neither a
// session nor a remote process are left out; Codex panes without token figures also ask the
// remote helper.
remote_hosts::RemoteStatusJob session_status_job(const app::AgentsState& agents, const app::PanesState& panes,
                                                 const app::WorkspaceState& workspace,
                                                 const app::ScheduledInputState& schedule);

// The loop: that job every remote status period.
remote_hosts::RemoteStatusWatch session_status_watch(const app::AgentsState& agents,
                                                     const app::PanesState& panes,
                                                     const app::WorkspaceState& workspace,
                                                     const app::ScheduledInputState& schedule);

// What a status script reading says, in the form the dock keeps.
app::AgentLiveStatus live_status_of(const remote::RemoteSessionStatus& status);

// One poll of the current job; nothing in an isolated session, while one runs, or with
// nothing to watch.
app::Task poll_remote_session_status_once(app::AgentsState& agents, const app::PanesState& panes,
                                          const app::WorkspaceState& workspace,
                                          const app::ScheduledInputState& schedule, bool isolated);

// Takes a batch only when it is later than the last one taken and answers the job as it is
// now. A pane seen running another session than before restarts the remote helper's poll.
app::Task apply_remote_session_status(app::AgentsState& agents, const app::PanesState& panes,
                                      const app::WorkspaceState& workspace,
                                      const app::ScheduledInputState& schedule,
                                      const app::ProjectCatalogState& catalog,
                                      const app::ModelProvidersState& model_providers,
                                      const app::RemoteSessionStatusLoaded& loaded);

}  // namespace velbrin::handlers
