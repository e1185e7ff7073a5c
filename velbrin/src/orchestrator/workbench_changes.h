#pragma once

// The subscription that tells the update loop when the workbench may have changed saved
// Orchestrator state, so the side panel does not keep showing what was read before.

#include <memory>
#include <optional>

#include "orchestrator_state/state.h"
#include "runtime/subscription.h"

namespace velbrin::orchestrator_web {
class ChangeSignal;
}  // namespace velbrin::orchestrator_web

namespace velbrin::orchestrator {

// Present while the workbench serves; its identity is the server's.
std::optional<runtime::Subscription> workbench_change_subscription(
    const orchestrator_state::OrchestratorState& orchestrator);

// Posts OrchestratorWorkbenchSaved after each run of changes (several noted while one post is
// undelivered make one); ends when the signal closes or the subscription stops.
runtime::StreamBody workbench_change_body(std::shared_ptr<orchestrator_web::ChangeSignal> changes);

}  // namespace velbrin::orchestrator
