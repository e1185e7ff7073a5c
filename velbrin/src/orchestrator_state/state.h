#pragma once

// The Orchestrator's slice of the application state: the session host and the workbench's web
// server it starts, and the pane showing each Manager run.

#include <memory>
#include <string>
#include <unordered_map>

#include "dock/ids.h"

namespace velbrin::session_host {
class SessionHost;
}  // namespace velbrin::session_host

namespace velbrin::orchestrator_web {
class WebHostHandle;
}  // namespace velbrin::orchestrator_web

namespace velbrin::orchestrator_state {

struct OrchestratorState {
  // Services started after boot. The orchestrator session host, absent in an isolated session
  // and when its start failed; it stops (and removes its descriptor) when the last copy goes.
  std::shared_ptr<session_host::SessionHost> session_host;
  // The Orchestrator workbench's loopback web server, started when the Orchestrators view is first
  // shown and stopped at exit; `workbench_starting` while its start runs.
  std::shared_ptr<orchestrator_web::WebHostHandle> workbench_server;
  bool workbench_starting = false;
  // The pane showing each Manager run ("{manager}:{run}:{launch}"); kept after the pane closes.
  std::unordered_map<std::string, dock::PaneId> run_sessions;
};

}  // namespace velbrin::orchestrator_state
