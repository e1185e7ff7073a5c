#pragma once

// What joiners see of a shared session, and keeping every running room's copy of it current.

#include <string>

#include "agent_state/state.h"
#include "relay/sealed_payload.h"
#include "runtime/panes_state.h"

namespace velbrin::panes {

// The last component of the session's folder, else its title.
std::string share_label(const pane_table::PaneSession& session);
// "Claude Code", "Codex", "OpenCode" or "Shell".
std::string kind_name(const pane_table::PaneSession& session);

// The session's description for joiners, texts cut to what the sealed record allows. The folder
// is the one the session's program is in now, else the one it started in (on its SSH host, the
// remote folder), else its title; the location is the SSH host, the WSL distribution or
// "localhost", with its kind; the pane's live status (tokens, usage windows, git, activity)
// goes with it.
relay::payload::SessionMetadata session_share_metadata(const agent_state::AgentsState& agents,
                                                       dock::PaneId pane,
                                                       const pane_table::PaneSession& session);

// Pushes every shared pane's current description to its room; failures wait for the next call.
void publish_share_metadata(const runtime::PanesState& panes, const agent_state::AgentsState& agents);
// Joined panes take the name and folder their host last published.
void follow_joined_metadata(runtime::PanesState& panes);

}  // namespace velbrin::panes
