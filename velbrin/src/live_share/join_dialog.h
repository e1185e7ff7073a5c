#pragma once

// The join dialog: opening it, the typed invite, starting a join on the blocking pool, turning
// a joined session into a pane of the dialog's window, the join time-out and closing it. Invite
// texts are wiped from memory when they are let go.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "agent_state/state.h"
#include "live_share/messages.h"
#include "live_share/slices.h"
#include "live_share/state.h"
#include "runtime/task.h"

namespace velbrin::live_share {

inline constexpr std::chrono::seconds kJoinConnectTimeout{90};

runtime::Task open_join_dialog(const LiveShareSlices& slices, bool isolated);
// Starts a join with `text` (wiped afterwards); `room` names the recent session it came from.
runtime::Task submit_join_invite(LiveShareState& sharing, const agent_state::AgentsState& agents,
                                 std::string text, std::optional<std::string> room);
void edit_join_invite(LiveShareState& sharing, std::string text);
runtime::Task join_with_invite(LiveShareState& sharing, const agent_state::AgentsState& agents,
                               bool isolated);
runtime::Task finish_join(const LiveShareSlices& slices, JoinResult result);
// Keeps the joined session in the recent list on the blocking pool: the save's error, if any.
runtime::Task recent_invite_persist_task(std::function<std::optional<std::string>()> persist);
bool join_timed_out(const LiveShareState& sharing, std::chrono::steady_clock::time_point now);
void expire_join_connect(LiveShareState& sharing, std::uint64_t generation);
void close_join_dialog(LiveShareState& sharing);

}  // namespace velbrin::live_share
