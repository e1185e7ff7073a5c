/*
 * Runs the given starter unless the session is isolated, and publishes the resulting host to the
 * shared orchestrator state.
 */
#include "orchestrator/session_host_boot.h"

#include "base/log.h"

namespace velbrin::orchestrator {

void start_app_session_host(orchestrator_state::OrchestratorState& orchestrator, bool isolated) {
  start_app_session_host(orchestrator, isolated, [] { return session_host::start_session_host(); });
}

void start_app_session_host(orchestrator_state::OrchestratorState& orchestrator, bool isolated,
                            const SessionHostStarter& start) {
  if (isolated) return;
  auto host = start();
  if (!host) {
    log::info(log::kApp, "Orchestrator session host unavailable: {}", host.error());
    return;
  }
  // Set only on success: session_host_subscription takes an empty pointer as having no requests to
  // carry.
  orchestrator.session_host = std::make_shared<session_host::SessionHost>(std::move(*host));
}

}  // namespace velbrin::orchestrator
