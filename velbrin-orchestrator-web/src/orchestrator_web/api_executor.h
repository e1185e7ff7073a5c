#pragma once
// Runs one command against the Manager services. Blocking: the host calls it on a worker thread.
// Only the state's ticket stores change, each under its own lock.

#include "orchestrator_web/api_command.h"
#include "orchestrator_web/api_documents.h"
#include "orchestrator_web/server_state.h"

namespace velbrin::orchestrator_web {

ApiOutcome execute_api_command(WebServerState& state, const Command& command);

}  // namespace velbrin::orchestrator_web
