#pragma once

// The status of agent panes on SSH hosts as the per-host status scripts report it: which panes
// are watched, one poll on request, and how a poll's batch reaches the per-pane status.

#include "agent_state/state.h"
#include "agents/status/messages.h"
#include "catalog_state/state.h"
#include "model_providers/state.h"
#include "remote_hosts/session_status_records.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::agents {

// What a poll asks now: every agent pane on an SSH host whose agent still runs, whether the Agent
// Dock shows or not, as the status bar and the question before closing a tab count them. Claude Code panes
// that name neither a session nor a remote process are left out; Codex panes without token figures also ask
// the remote helper.
remote_hosts::RemoteStatusJob session_status_job(const agent_state::AgentsState& agents,
                                                 const runtime::PanesState& panes);

// The loop: that job every remote status period.
remote_hosts::RemoteStatusWatch session_status_watch(const agent_state::AgentsState& agents,
                                                     const runtime::PanesState& panes);

// What a status script reading says, in the form the dock keeps.
agent_state::AgentLiveStatus live_status_of(const remote::RemoteSessionStatus& status);

// One poll of the current job, one job per host; nothing in an isolated session or with nothing
// to watch, and nothing for a host whose one-shot poll is still out.
runtime::Task poll_remote_session_status_once(agent_state::AgentsState& agents,
                                              const runtime::PanesState& panes, bool isolated);

// Takes a host's batch only when it is later than the last one taken of that host and answers
// that host's job as it is now. A pane seen running another session than before restarts the
// remote helper's poll.
runtime::Task apply_remote_session_status(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          const catalog_state::ProjectCatalogState& catalog,
                                          const model_providers::ModelProvidersState& model_providers,
                                          const RemoteSessionStatusLoaded& loaded);

}  // namespace velbrin::agents
