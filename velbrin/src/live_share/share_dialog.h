#pragma once

// The share dialog: opening it for a pane, starting a room for that pane's session on the
// blocking pool, taking the room's handle into the pane, the connect time-out, closing it, and
// the shared pane's browser link and invite rotation.

#include <chrono>
#include <cstdint>

#include "agent_state/state.h"
#include "clipboard/clipboard.h"
#include "live_share/messages.h"
#include "live_share/slices.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::live_share {

inline constexpr std::chrono::seconds kShareConnectTimeout{25};

runtime::Task open_share_dialog(const LiveShareSlices& slices, dock::PaneId pane);
void toggle_share_other_server(LiveShareState& sharing, bool on);
void choose_share_server(LiveShareState& sharing, const runtime::ServerOption& server);
void edit_share_server_url(LiveShareState& sharing, std::string text);
runtime::Task start_sharing(const LiveShareSlices& slices, bool isolated);
void finish_share_start(LiveShareState& sharing, runtime::PanesState& panes, agent_state::AgentsState& agents,
                        const model_providers::ModelProvidersState& model_providers,
                        runtime::StatusNoticeState& notice, ShareConnectResult result,
                        clipboard::Clipboard* clipboard);
// True when the dialog's connect has run for the whole time-out at `now`.
bool share_connect_timed_out(const LiveShareState& sharing, std::chrono::steady_clock::time_point now);
void expire_share_connect(LiveShareState& sharing, runtime::PanesState& panes,
                          agent_state::AgentsState& agents,
                          const model_providers::ModelProvidersState& model_providers, dock::PaneId pane,
                          std::uint64_t generation);
// Closes the dialog; true when a connect was pending.
bool close_share_dialog(LiveShareState& sharing, runtime::PanesState& panes, agent_state::AgentsState& agents,
                        const model_providers::ModelProvidersState& model_providers);
void copy_share_browser_link(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                             const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                             dock::PaneId pane, clipboard::Clipboard* clipboard);
void rotate_share_invite(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                         const runtime::PanesState& panes, runtime::StatusNoticeState& notice,
                         dock::PaneId pane);

}  // namespace velbrin::live_share
