#pragma once

// The join dialog: opening it, the typed invite, starting a join on the blocking pool, turning
// a joined session into a pane of the dialog's window, the join time-out and closing it. Invite
// texts are wiped from memory when they are let go.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/secrets_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

inline constexpr std::chrono::seconds kJoinConnectTimeout{90};

app::Task open_join_dialog(app::LiveShareState& sharing, const app::WorkspaceState& workspace,
                           app::PanesState& panes, app::AgentsState& agents,
                           const app::ModelProvidersState& model_providers, const app::SecretsState& secrets,
                           bool isolated);
// Starts a join with `text` (wiped afterwards); `room` names the recent session it came from.
app::Task submit_join_invite(app::LiveShareState& sharing, const app::AgentsState& agents, std::string text,
                             std::optional<std::string> room);
void edit_join_invite(app::LiveShareState& sharing, std::string text);
app::Task join_with_invite(app::LiveShareState& sharing, const app::AgentsState& agents, bool isolated);
app::Task finish_join(app::LiveShareState& sharing, app::WorkspaceState& workspace, app::PanesState& panes,
                      app::AgentsState& agents, const app::LookState& look, const app::SecretsState& secrets,
                      app::StatusNoticeState& notice, app::JoinResult result);
// Keeps the joined session in the recent list on the blocking pool: the save's error, if any.
app::Task recent_invite_persist_task(std::function<std::optional<std::string>()> persist);
bool join_timed_out(const app::LiveShareState& sharing, std::chrono::steady_clock::time_point now);
void expire_join_connect(app::LiveShareState& sharing, std::uint64_t generation);
void close_join_dialog(app::LiveShareState& sharing);

}  // namespace velbrin::handlers
