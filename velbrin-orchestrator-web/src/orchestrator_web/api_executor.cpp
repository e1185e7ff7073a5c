#include "orchestrator_web/api_executor.h"

#include "manager_read/read_entry.h"
#include "orchestrator_web/response_values.h"

namespace velbrin::orchestrator_web {
namespace {

// A host bound to one Orchestrator refuses commands naming another.
bool outside_scope(const WebServerState& state, std::string_view manager_id) {
  return state.bound_manager_id && *state.bound_manager_id != manager_id;
}

ApiOutcome execute_read(const WebServerState& state, const command::Read& read) {
  if (outside_scope(state, read.manager_id)) return std::string("scope_changed");
  auto response = manager::handle_manager_read(state.registry_root, read.manager_id, read.query);
  if (!response) return std::string(manager::read_error_code(response.error().kind));
  return read_result_value(std::move(*response));
}

}  // namespace

ApiOutcome execute_api_command(const WebServerState& state, const Command& command) {
  return std::visit([&](const auto& chosen) { return execute_read(state, chosen); }, command);
}

}  // namespace velbrin::orchestrator_web
