#pragma once
// The execution actions: previewing a task's run, preparing it (and asking the desktop to start
// its agent), retiring a preparation, confirming a stop and collecting what a run published.

#include "orchestrator_web/api_command.h"
#include "orchestrator_web/api_documents.h"
#include "orchestrator_web/server_state.h"

namespace velbrin::orchestrator_web {

ApiOutcome execute_one(WebServerState& state, const command::ExecutionPreview& preview);
ApiOutcome execute_one(const WebServerState& state, const command::ExecutionRun& run);
ApiOutcome execute_one(const WebServerState& state, const command::ExecutionPrepare& prepare);
ApiOutcome execute_one(const WebServerState& state, const command::ExecutionRetire& retire);
ApiOutcome execute_one(const WebServerState& state, const command::ExecutionConfirmStopped& confirm);
ApiOutcome execute_one(const WebServerState& state, const command::ExecutionCollect& collect);

}  // namespace velbrin::orchestrator_web
