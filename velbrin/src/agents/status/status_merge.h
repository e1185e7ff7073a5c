#pragma once

// Polled agent statuses stored per pane: a status replaces the stored one only when it differs,
// and OpenCode's facts are merged into what earlier polls left.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "agent_state/status_records.h"
#include "project_view/opencode/opencode_store.h"
#include "runtime/ids.h"

namespace velbrin::agents {

using PaneStatusMap = std::unordered_map<dock::PaneId, agent_state::AgentLiveStatus>;

// Whether the map changed.
bool upsert_status_if_changed(PaneStatusMap& statuses, dock::PaneId pane,
                              agent_state::AgentLiveStatus status);

// Polls finish out of order: a poll's result is fresh for a pane only when its sequence number is
// above the last one applied there, which it then becomes. A pane without one has seen 0.
bool claim_status_seq(std::unordered_map<dock::PaneId, std::uint64_t>& status_seq, dock::PaneId pane,
                      std::uint64_t seq);

// The pane has no token figures yet: no stored status, or one that counts none used.
bool lacks_token_figures(const PaneStatusMap& statuses, dock::PaneId pane);

// Binds the pane to the status's OpenCode session and merges the facts, with `activity` the
// status's activity as the application keeps it; a pane whose session changed loses the previous
// session's usage and texts even when the new status lacks them. Whether the binding or the
// stored status changed.
bool merge_opencode_status(std::unordered_map<dock::PaneId, std::string>& session_ids,
                           PaneStatusMap& statuses, dock::PaneId pane,
                           const project_view::OpenCodeSessionStatus& polled,
                           const std::optional<agent_state::SessionActivity>& activity);

}  // namespace velbrin::agents
