#pragma once

// The start-up step that starts the orchestrator session host.

#include <functional>
#include <string>

#include "base/expected.h"
#include "orchestrator_state/state.h"
#include "session_host/session_host.h"

namespace velbrin::orchestrator {

using SessionHostStarter = std::function<expected<session_host::SessionHost, std::string>()>;

// Starts the host into `orchestrator.session_host` unless the session is isolated (then nothing is started
// or written). A failure writes "[velbrin] Orchestrator session host unavailable: <text>" to
// standard error and the GUI goes on without a host.
void start_app_session_host(orchestrator_state::OrchestratorState& orchestrator, bool isolated);
void start_app_session_host(orchestrator_state::OrchestratorState& orchestrator, bool isolated,
                            const SessionHostStarter& start);

}  // namespace velbrin::orchestrator
