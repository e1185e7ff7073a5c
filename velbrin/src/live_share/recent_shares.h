#pragma once

// The join dialog's recent sessions: the rows read from recent_live_shares.json with an
// availability probe per saved invite, rejoining one with its saved invite, and forgetting one.

#include <string>

#include "agent_state/state.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "runtime/panes_state.h"
#include "runtime/secrets_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::live_share {

runtime::Task load_recent_share_rows(LiveShareState& sharing, const runtime::PanesState& panes,
                                     const runtime::SecretsState& secrets, bool isolated);
void apply_saved_invite_probe(LiveShareState& sharing, const runtime::PanesState& panes,
                              const SavedInviteProbeResult& probed);
runtime::Task refresh_recent_shares(LiveShareState& sharing, const runtime::PanesState& panes,
                                    const runtime::SecretsState& secrets, bool isolated);
runtime::Task join_recent_share(LiveShareState& sharing, runtime::WorkspaceState& workspace,
                                const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                const runtime::SecretsState& secrets, const std::string& room, bool isolated);
void forget_recent_share(LiveShareState& sharing, const runtime::SecretsState& secrets,
                         const std::string& room);

// The first pane showing `room` over a connected relay.
std::optional<dock::PaneId> room_open_in_pane(const runtime::PanesState& panes, std::string_view room);
// The first row of `room` takes `status`; nothing when there is none.
void set_recent_share_status(JoinDialog& dialog, std::string_view room, RecentShareStatus status);
// What a recent session shows after a join with its invite failed with `error`.
RecentShareStatus recent_status_after_failure(std::string_view error);

}  // namespace velbrin::live_share
