/*
 * Turns one command into an ApiOutcome: the visit at the end picks the execute_one overload for
 * the command's type, here or in the context and execution action headers. Commands that name a
 * Manager pass outside_scope before any storage is touched, and expected failures come back as
 * code strings. Bootstrap issues the catalog ticket that PrepareCreate and AddProjects check
 * later, and PrepareCreate issues the creation ticket that Create needs. Plans, resolutions and
 * requests share one transaction path.
 */
#include "orchestrator_web/api_executor.h"

#include "manager_read/read_entry.h"
#include "manager_storage/configuration_change.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/manager_discovery.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/native_command.h"
#include "manager_storage/outbox_transaction.h"
#include "manager_storage/plan_transaction.h"
#include "manager_storage/resolution_transaction.h"
#include "orchestrator_web/context_actions.h"
#include "orchestrator_web/execution_actions.h"
#include "orchestrator_web/offline_snapshot.h"
#include "orchestrator_web/response_values.h"

namespace velbrin::orchestrator_web {
namespace {

using manager_json::Value;

ApiOutcome execute_read(WebServerState& state, const command::Read& read) {
  if (outside_scope(state, read.manager_id)) return std::string("scope_changed");
  // Two failures are told apart below: an error from the read becomes its code, while a read that
  // ends without a text, as when success_body gives none, becomes ResponseUnavailable.
  auto body = manager::written_manager_read(
      state.read_memo, state.registry_root, read.manager_id, read.query,
      [](manager::ReadResponse response) { return success_body(read_result_value(std::move(response))); });
  if (!body) return std::string(manager::read_error_code(body.error().kind));
  if (!*body) return ResponseUnavailable{};
  return WrittenBody{std::move(*body)};
}

std::string code_of(manager::TransactionErrorCode code) {
  return std::string(manager::transaction_error_code_name(code));
}

// Runs one planning transaction on the named Manager and turns its result into the document.
template <class Service, class Build>
ApiOutcome execute_transaction(const WebServerState& state, const std::string& manager_id, Service&& service,
                               Build&& build) {
  // The order is scope check, opening, transaction, document. The first step that fails ends the
  // work with its code, so build only ever sees a successful outcome.
  if (outside_scope(state, manager_id)) return std::string("scope_changed");
  auto opened = manager::open_manager_view(state.registry_root, manager_id);
  if (!opened) return code_of(opened.error());
  const manager::PlanningScope scope{opened->registry_root, opened->manager_id, opened->record_path};
  auto outcome = service(scope);
  if (!outcome) return code_of(outcome.error());
  return build(std::move(*outcome));
}

ApiOutcome execute_one(const WebServerState& state, const command::ExecutionLog& log) {
  if (outside_scope(state, log.manager_id)) return std::string("scope_changed");
  auto text = manager::read_execution_log(state.registry_root, log.manager_id, log.run);
  if (!text) return std::string("unavailable");
  return execution_log_value(std::move(*text));
}

ApiOutcome execute_one(const WebServerState& state, const command::Snapshot& snapshot) {
  if (outside_scope(state, snapshot.manager_id)) return std::string("scope_changed");
  auto record = manager::open_manager(state.registry_root, snapshot.manager_id);
  if (!record) return std::string("unavailable");
  // Both revisions must equal the ones the client expects: if it names configuration 3 and ledger
  // 8 while the record holds 3 and 9, the answer is stale_revision and nothing is built.
  if (record->revision != snapshot.expected_configuration_revision ||
      record->ledger.revision() != snapshot.expected_ledger_revision)
    return std::string("stale_revision");
  auto built = build_offline_snapshot(*record);
  if (!built) return std::move(built.error());
  return std::move(*built);
}

std::string setup_code(manager::SetupErrorCode code) {
  return std::string(manager::setup_error_code_name(code));
}

ApiOutcome execute_one(WebServerState& state, const command::PrepareCreate& prepare) {
  if (state.bound_manager_id) return std::string("scope_changed");
  std::optional<manager::CatalogSnapshot> catalog;
  // A catalog matters only when projects are chosen: with none, a ticket is neither required nor
  // checked and the creation is prepared without a catalog. With projects, a missing ticket gets
  // the same catalog_changed as one no longer held.
  if (!prepare.project_ids.empty()) {
    if (!prepare.catalog_ticket) return std::string("catalog_changed");
    auto checked = state.catalog_tickets.check(*prepare.catalog_ticket);
    if (!checked) return std::move(checked.error());
    catalog = std::move(*checked);
  }
  std::vector<manager::CreationProject> projects;
  for (const auto& id : prepare.project_ids) projects.push_back(manager::CreationProject{id, std::nullopt});
  auto prepared = manager::prepare_manager_creation(
      manager::CreationSettings{prepare.name, prepare.directory, prepare.agent}, std::move(projects),
      std::move(catalog));
  if (!prepared) return setup_code(prepared.error());
  // A full store refuses the ticket and the prepared request is dropped, so the client has nothing
  // to pass to Create.
  auto ticket = state.creation_tickets.insert(std::move(*prepared));
  if (!ticket) return std::string("too_many_creations");
  SortedObject object;
  object.set("ticket", Value{std::move(*ticket)});
  return object.take();
}

ApiOutcome execute_one(const WebServerState& state, const command::Create& create) {
  if (state.bound_manager_id) return std::string("scope_changed");
  // The lookup gives a copy and leaves the entry in place, so a Create repeated after a lost
  // answer sends the identical request.
  auto request = state.creation_tickets.find(create.ticket);
  if (!request) return std::string("creation_ticket_expired");
  auto created = manager::create_and_register_manager(state.registry_root, *request);
  if (!created) return setup_code(created.error());
  SortedObject object;
  object.set("historical", Value{created->historical})
      .set("manager_id", Value{created->manager_id})
      .set("saved", Value{true});
  return object.take();
}

ApiOutcome execute_one(const WebServerState& state, const command::AddProjects& add) {
  if (outside_scope(state, add.manager_id)) return std::string("scope_changed");
  // The catalog comes from the ticket and not from a fresh read, so the chosen identifiers are
  // applied to the projects the user was shown.
  auto catalog = state.catalog_tickets.check(add.catalog_ticket);
  if (!catalog) return std::move(catalog.error());
  auto updated = manager::update_manager_configuration(
      state.registry_root, add.manager_id, add.expected_configuration_revision, add.project_ids, *catalog);
  if (!updated) return setup_code(updated.error());
  SortedObject object;
  object.set("configuration_revision", Value{updated->revision}).set("saved", Value{true});
  return object.take();
}

// The Orchestrators this host serves: the bound one alone, or every one of the registry.
expected<std::vector<manager::ManagerSummary>, std::string> served_managers(const WebServerState& state) {
  constexpr std::size_t kMostManagers = 4096;
  if (state.bound_manager_id) {
    // A bound host does not list the registry; it builds a one-element list from the Manager's own
    // record, so both cases give the caller the same type.
    auto record = manager::open_manager(state.registry_root, *state.bound_manager_id);
    if (!record) return fail(std::string("unavailable"));
    return std::vector{manager::ManagerSummary{*state.bound_manager_id, record->settings.name,
                                               record->settings.workspace, record->settings.agent,
                                               record->revision, record->projects.size()}};
  }
  auto listed = manager::list_registered_managers(state.registry_root);
  if (!listed) return fail(std::string("unavailable"));
  // Exactly 4096 entries still pass; 4097 answer too_large rather than a shortened list.
  if (listed->size() > kMostManagers) return fail(std::string("too_large"));
  return std::move(*listed);
}

ApiOutcome execute_one(WebServerState& state, const command::Bootstrap&) {
  auto managers = served_managers(state);
  if (!managers) return std::move(managers.error());
  BootstrapCatalog catalog;
  // A catalog that is not configured or cannot be read does not fail the bootstrap: its code is
  // carried in catalog.error beside the Managers, with no projects and no ticket.
  if (!state.projects_file) {
    catalog.error = "catalog_unavailable";
  } else if (auto snapshot = manager::read_project_catalog(*state.projects_file); !snapshot) {
    catalog.error = std::string(manager::setup_error_code_name(snapshot.error()));
  } else {
    for (const auto& project : snapshot->catalog.projects)
      catalog.projects.emplace_back(project.id, project.name);
    // The snapshot is moved into the store here, so the project list has to be copied out of it
    // first.
    catalog.ticket = state.catalog_tickets.issue(std::move(*snapshot));
  }
  // The second argument is true only on an unbound host, the same condition under which the
  // creation commands are accepted.
  auto value = bootstrap_value(*managers, !state.bound_manager_id, catalog);
  if (!value) return ResponseUnavailable{};
  return std::move(*value);
}

ApiOutcome execute_one(WebServerState& state, const command::Read& read) { return execute_read(state, read); }

ApiOutcome execute_one(const WebServerState& state, const command::Plan& plan) {
  return execute_transaction(
      state, plan.manager_id,
      [&](const manager::PlanningScope& scope) { return manager::handle_manager_plan(scope, plan.request); },
      &plan_result_value);
}

ApiOutcome execute_one(const WebServerState& state, const command::Resolve& resolve) {
  return execute_transaction(
      state, resolve.manager_id,
      [&](const manager::PlanningScope& scope) {
        return manager::handle_manager_resolve(scope, resolve.request);
      },
      &resolve_result_value);
}

ApiOutcome execute_one(const WebServerState& state, const command::Request& request) {
  return execute_transaction(
      state, request.manager_id,
      [&](const manager::PlanningScope& scope) {
        return manager::handle_manager_request(scope, request.request);
      },
      &request_result_value);
}

}  // namespace

ApiOutcome execute_api_command(WebServerState& state, const Command& command) {
  // Each alternative of Command needs a matching execute_one overload, or this does not compile;
  // visit also needs one result type, so they all return ApiOutcome.
  return std::visit([&](const auto& chosen) { return execute_one(state, chosen); }, command);
}

}  // namespace velbrin::orchestrator_web
