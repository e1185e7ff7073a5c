/*
 * Builds a ticket that describes a proposed execution, without itself committing a decision.
 * execution_preview locks the Manager, tests the request against the record and the project
 * catalog, resolves the directories, settles agent and transport, and asks the environment for the
 * context. Directories, catalog and registration can change during that work, so they are checked
 * again before the ticket is put together.
 */
#include "manager_storage/execution_preview.h"

#include <algorithm>

#include "manager_storage/receipt_directory.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

DirectoryProof proof_of(const ReceiptDirectory& dir) {
  return DirectoryProof{dir.object(), dir.canonical_path()};
}

ExecutionResultOr<> catalog_unchanged(const CatalogSnapshot& catalog) {
  if (auto same = catalog_path_matches(CreationCatalogSource{catalog.path, catalog.fingerprint}); !same)
    return fail(setup_error_code_name(same.error()));
  return {};
}

// The request's agent wins over the project's, and the project's over the Manager's settings,
// which always supply one.
ManagerAgentKind chosen_agent(const ExecutionRequest& request, const WorkspaceSnapshot& record,
                              const std::string& project_id) {
  if (request.agent) return *request.agent;
  const auto project = record.projects.find(project_id);
  if (project != record.projects.end() && project->second.agent) return *project->second.agent;
  return record.settings.agent;
}

// The two fields are independent: a delivery can carry a blocker and still be preparable, as
// ClaudeCode over tui does.
struct Delivery {
  std::string_view blocker;
  bool can_prepare = false;
};

// OpenCode cannot be prepared over any transport; over tui, only ClaudeCode can.
Delivery delivery_for(ExecutionTransport transport, ManagerAgentKind agent) {
  if (transport != ExecutionTransport::tui) {
    if (agent == ManagerAgentKind::OpenCode) return {kBlockerNotIntegrated, false};
    return {kBlockerNone, true};
  }
  if (agent == ManagerAgentKind::ClaudeCode) return {kBlockerEditorConfirmation, true};
  return {kBlockerNotIntegrated, false};
}

}  // namespace

ExecutionResultOr<ExecutionTicket> execution_preview(const ManagerScope& scope, ExecutionRequest request,
                                                     const CatalogSnapshot& catalog,
                                                     const ExecutionEnvironment& environment) {
  auto open = lock_execution_manager(scope);
  if (!open) return fail(open.error());
  const WorkspaceSnapshot& record = open->snapshot;
  if (auto ready = check_execution_preconditions(record, request.checks); !ready) return fail(ready.error());
  if (auto same = catalog_unchanged(catalog); !same) return fail(same.error());
  // Dereferenced without a test because check_execution_preconditions has just found this task in
  // the same snapshot. The reference stays valid while open lives.
  const Task& task = record.ledger.tasks.find(request.checks.task_id)->second;

  const CatalogSnapshotView view(catalog.catalog);
  if (!check_project_link(record, task.project_id, view)) return fail(wire_code::kMissingProject);
  const auto project =
      std::find_if(catalog.catalog.projects.begin(), catalog.catalog.projects.end(),
                   [&](const projects::CatalogProject& p) { return p.id == task.project_id; });
  if (!std::holds_alternative<projects::catalog_target::Local>(project->target))
    return fail(WireCode("execution_local_only"));
  auto project_directory = resolve_receipt_directory(project->path);
  if (!project_directory) return fail(WireCode("execution_project_unavailable"));
  auto workspace = resolve_receipt_directory(record.settings.workspace);
  if (!workspace) return fail(wire_code::kScopeChanged);
  auto state_directory = open_receipt_child(*workspace, ".velbrin");
  if (!state_directory) {
    // Only a missing .velbrin directory lets the workspace stand in for it; another error must not
    // pass for absence.
    if (state_directory.error().kind != IoErrorKind::not_found) return fail(wire_code::kScopeChanged);
    state_directory = *workspace;
  }

  ManagerAgentKind agent = chosen_agent(request, record, task.project_id);
  // Detection may replace the agent only when the request named none. Unless the result is
  // OpenCode, the transport turns interactive, so native_command with ClaudeCode ends as
  // interactive with no blocker. The request itself is changed, and the ticket carries it that
  // way.
  if (request.transport == ExecutionTransport::native_command) {
    if (!request.agent) agent = environment.detect_installed_agent(agent);
    if (agent != ManagerAgentKind::OpenCode) request.transport = ExecutionTransport::interactive;
  }
  auto context = environment.build_execution_context(scope.registry_root, record, request.checks.task_id);
  if (!context) return fail(context.error());
  // Building the context may take time, so both directories are verified again, and the catalog
  // after them, before their proofs go into the ticket.
  if (!verify_receipt_directory(*project_directory)) return fail(WireCode("execution_project_unavailable"));
  if (!verify_receipt_directory(*state_directory)) return fail(wire_code::kScopeChanged);
  if (auto same = catalog_unchanged(catalog); !same) return fail(same.error());
  if (auto registered = open_registered_manager_directory(*open); !registered)
    return fail(execution_storage_code(registered.error()));

  std::string ticket_id = os::unique_id("execution-preview");
  std::string request_id = os::unique_id("execution-request");
  // Guards the back() call below, which is undefined on an empty vector.
  if (task.spec_revisions.empty()) return fail(wire_code::kNotFound);
  // An unset transport skipped the native_command branch above and counts as tui here; the request
  // stored in the ticket keeps it unset.
  const ExecutionTransport transport = request.transport.value_or(ExecutionTransport::tui);
  const Delivery delivery = delivery_for(transport, agent);
  return ExecutionTicket{std::move(*context),
                         std::move(ticket_id),
                         std::move(request_id),
                         task.spec_revisions.back(),
                         delivery.blocker,
                         delivery.can_prepare,
                         agent,
                         transport,
                         proof_of(*project_directory),
                         proof_of(*state_directory),
                         std::move(request),
                         scope.manager_id,
                         scope.record_path,
                         catalog};
}

}  // namespace velbrin::manager
