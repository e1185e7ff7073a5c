/*
 * Turns the workbench's change counter into messages for the update loop: the subscription body
 * waits for a count past the last one seen, then emits.
 */
#include "orchestrator/workbench_changes.h"

#include <cstdint>

#include <fmt/format.h>

#include "orchestrator/messages.h"
#include "orchestrator_web/change_signal.h"
#include "orchestrator_web/web_host.h"

namespace velbrin::orchestrator {

runtime::StreamBody workbench_change_body(std::shared_ptr<orchestrator_web::ChangeSignal> changes) {
  return [changes = std::move(changes)](runtime::StreamContext& context) {
    std::uint64_t seen = 0;
    while (const std::optional<std::uint64_t> count = changes->wait_past(seen, context.stop_token())) {
      // Jumps to the returned count: if it went from 1 to 4 during an emit, one message covers all
      // three changes.
      seen = *count;
      if (!context.emit(OrchestratorWorkbenchSaved{})) return;
    }
  };
}

std::optional<runtime::Subscription> workbench_change_subscription(
    const orchestrator_state::OrchestratorState& orchestrator) {
  if (!orchestrator.workbench_server) return std::nullopt;
  std::shared_ptr<orchestrator_web::ChangeSignal> changes = orchestrator.workbench_server->changes();
  std::string key = "workbench-changes/";
  // A different signal object gives a different key; the pointer is read before the next line
  // moves it.
  key.append(fmt::format_int(reinterpret_cast<std::uintptr_t>(changes.get())).str());
  return runtime::stream_subscription(std::move(key), workbench_change_body(std::move(changes)));
}

}  // namespace velbrin::orchestrator
