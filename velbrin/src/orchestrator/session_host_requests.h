#pragma once

// The orchestrator session host's requests to show the session of one Manager run: the pane that
// already shows the run, a new pane running the run's agent, or a refusal with a short code.
// Every request is answered once.

#include <string>

#include "app/app_state.h"
#include "orchestrator/session_host_request.h"

namespace velbrin::handlers {

// Manager run sessions live at once.
inline constexpr std::size_t kRunSessionLimit = 8;

std::string run_session_key(const app::SessionHostRequest& request);

void handle_session_host_request(app::App& app, const app::SessionHostRequest& request,
                                 const app::SessionHostReply& reply);

}  // namespace velbrin::handlers
