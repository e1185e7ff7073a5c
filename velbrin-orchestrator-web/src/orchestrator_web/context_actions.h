#pragma once
// The project-context actions: discovering a project's memory and document files, and importing
// a chosen set of them as the project's next saved context.

#include "orchestrator_web/api_command.h"
#include "orchestrator_web/api_documents.h"
#include "orchestrator_web/server_state.h"

namespace velbrin::orchestrator_web {

ApiOutcome execute_one(WebServerState& state, const command::ContextDiscover& discover);
ApiOutcome execute_one(const WebServerState& state, const command::ContextImport& request);

}  // namespace velbrin::orchestrator_web
