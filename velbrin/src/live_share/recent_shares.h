#pragma once

// The join dialog's recent sessions: the rows read from recent_live_shares.json with an
// availability probe per saved invite, rejoining one with its saved invite, and forgetting one.

#include <string>

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/task.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

app::Task load_recent_share_rows(app::LiveShareState& sharing, const app::PanesState& panes,
                                 const app::SecretsState& secrets, bool isolated);
void apply_saved_invite_probe(app::LiveShareState& sharing, const app::PanesState& panes,
                              const app::SavedInviteProbeResult& probed);
app::Task refresh_recent_shares(app::LiveShareState& sharing, const app::PanesState& panes,
                                const app::SecretsState& secrets, bool isolated);
app::Task join_recent_share(app::LiveShareState& sharing, app::WorkspaceState& workspace,
                            const app::PanesState& panes, const app::AgentsState& agents,
                            const app::SecretsState& secrets, const std::string& room, bool isolated);
void forget_recent_share(app::LiveShareState& sharing, const app::SecretsState& secrets,
                         const std::string& room);

// The first pane showing `room` over a connected relay.
std::optional<dock::PaneId> room_open_in_pane(const app::PanesState& panes, std::string_view room);
// The first row of `room` takes `status`; nothing when there is none.
void set_recent_share_status(app::JoinDialog& dialog, std::string_view room, app::RecentShareStatus status);
// What a recent session shows after a join with its invite failed with `error`.
app::RecentShareStatus recent_status_after_failure(std::string_view error);

}  // namespace velbrin::handlers
