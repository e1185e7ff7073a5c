#pragma once

// Binding a Codex pane to the Codex session it runs. A fresh Codex session's id is not known at
// launch: the polls pick the newest rollout of the project that began after the launch, which
// may still be another session's. Such a pick is remembered and bound once a later poll reports
// the same rollout grown; a rollout looked up by an id the pane already names binds at once.

#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "agents/status/local_status_target.h"
#include "runtime/panes_state.h"

namespace velbrin::agents {

// Advances the binding with one reading. A picked rollout that began before the pane's launch
// is not the pane's: the reading loses it and the binding stays. A reading without a rollout
// binds the candidate a conversation reset left waiting, once 30 seconds have passed since the
// reset. `now`: 100 ns units since 1601. Whether the binding changed.
bool update_codex_binding(agent_state::CodexBinding& binding, agent_state::AgentLiveStatus& reading,
                          std::int64_t now);

// The readings' Codex rollouts advance the bindings of their panes; whether any changed.
bool apply_codex_bindings(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                          std::vector<agent_state::PaneLiveStatus>& readings, std::int64_t now);

// The Codex session the pane is bound to, if any.
std::optional<std::string> codex_bound_session_id(const agent_state::AgentsState& agents, dock::PaneId pane);

// The Codex rollout the pane is known to run: the one it was launched with (unless a
// conversation reset made the binding the one to follow), else the one its binding holds; empty
// while the polls still have to pick it.
std::string codex_rollout_id(const agent_state::AgentsState& agents, dock::PaneId pane,
                             const pane_table::PaneSession& session);

// A closing Codex pane's session (the rollout it runs, else the one its polls saw) is kept from
// every other pane's polls.
void retire_codex_rollout(agent_state::AgentsState& agents, dock::PaneId pane,
                          const pane_table::PaneSession& session);

// When the pane's Codex session was launched, in Unix milliseconds: its binding's launch time, else
// when the pane started. Rollouts that began before it are not the pane's.
std::uint64_t codex_launched_at_ms(const agent_state::AgentsState& agents, dock::PaneId pane,
                                   const pane_table::PaneSession& session);

// The Codex targets of a local watch list: what a binding result answers.
std::vector<LocalStatusTarget> codex_targets(const std::vector<LocalStatusTarget>& targets);

}  // namespace velbrin::agents
