#pragma once

// The share dialog: opening it for a pane, starting a room for that pane's session on the
// blocking pool, taking the room's handle into the pane, the connect time-out, closing it, and
// the shared pane's browser link and invite rotation.

#include <chrono>
#include <cstdint>

#include "agents/state.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "clipboard/clipboard.h"
#include "live_share/messages.h"
#include "live_share/state.h"
#include "model_providers/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

inline constexpr std::chrono::seconds kShareConnectTimeout{25};

app::Task open_share_dialog(app::LiveShareState& sharing, app::WorkspaceState& workspace,
                            app::InputClaimsState& claims, const app::PanesState& panes,
                            app::AgentsState& agents, app::StatusNoticeState& notice, dock::PaneId pane);
void toggle_share_other_server(app::LiveShareState& sharing, bool on);
void choose_share_server(app::LiveShareState& sharing, const app::ServerOption& server);
void edit_share_server_url(app::LiveShareState& sharing, std::string text);
app::Task start_sharing(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                        const app::ModelProvidersState& model_providers, app::WorkspaceState& workspace,
                        app::InputClaimsState& claims, app::StatusNoticeState& notice, bool isolated);
void finish_share_start(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                        const app::ModelProvidersState& model_providers, app::StatusNoticeState& notice,
                        app::ShareConnectResult result, clipboard::Clipboard* clipboard);
// True when the dialog's connect has run for the whole time-out at `now`.
bool share_connect_timed_out(const app::LiveShareState& sharing, std::chrono::steady_clock::time_point now);
void expire_share_connect(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                          const app::ModelProvidersState& model_providers, dock::PaneId pane,
                          std::uint64_t generation);
// Closes the dialog; true when a connect was pending.
bool close_share_dialog(app::LiveShareState& sharing, app::PanesState& panes, app::AgentsState& agents,
                        const app::ModelProvidersState& model_providers);
void copy_share_browser_link(app::WorkspaceState& workspace, app::InputClaimsState& claims,
                             const app::PanesState& panes, app::StatusNoticeState& notice, dock::PaneId pane,
                             clipboard::Clipboard* clipboard);
void rotate_share_invite(app::WorkspaceState& workspace, app::InputClaimsState& claims,
                         const app::PanesState& panes, app::StatusNoticeState& notice, dock::PaneId pane);

}  // namespace velbrin::handlers
