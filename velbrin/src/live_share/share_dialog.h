#pragma once

// The share dialog: opening it for a pane, starting a room for that pane's session on the
// blocking pool, taking the room's handle into the pane, the connect time-out, closing it, and
// the shared pane's browser link and invite rotation.

#include <chrono>
#include <cstdint>

#include "app/app_state.h"
#include "app_runtime/task.h"
#include "clipboard/clipboard.h"
#include "live_share/messages.h"

namespace velbrin::handlers {

inline constexpr std::chrono::seconds kShareConnectTimeout{25};

app::Task open_share_dialog(app::App& app, dock::PaneId pane);
void toggle_share_other_server(app::LiveShareState& sharing, bool on);
void choose_share_server(app::LiveShareState& sharing, const app::ServerOption& server);
void edit_share_server_url(app::LiveShareState& sharing, std::string text);
app::Task start_sharing(app::App& app, bool isolated);
void finish_share_start(app::App& app, app::ShareConnectResult result, clipboard::Clipboard* clipboard);
// True when the dialog's connect has run for the whole time-out at `now`.
bool share_connect_timed_out(const app::LiveShareState& sharing, std::chrono::steady_clock::time_point now);
void expire_share_connect(app::App& app, dock::PaneId pane, std::uint64_t generation);
// Closes the dialog; true when a connect was pending.
bool close_share_dialog(app::App& app);
void copy_share_browser_link(app::App& app, dock::PaneId pane, clipboard::Clipboard* clipboard);
void rotate_share_invite(app::App& app, dock::PaneId pane);

}  // namespace velbrin::handlers
