/*
 * Carries out the execution commands. A preview checks its catalog ticket and stores an execution
 * ticket, which a later run or prepare looks up and turns into a prepared run through prepare_run.
 * Prepare stops there, while a run goes on to ask the desktop for an agent session and reports
 * what came of it in the same document. Retiring and confirming a stop share run_step. Storage
 * errors come back as code strings.
 */
#include "orchestrator_web/execution_actions.h"

#include "manager_storage/host_execution.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/receipt_intake.h"
#include "orchestrator_web/execution_values.h"
#include "session_host/desktop_session_client.h"
#include "session_host/session_host.h"

namespace velbrin::orchestrator_web {

using manager_json::Value;

namespace {

using PreviewRef = std::shared_ptr<const manager::ExecutionTicket>;

// The scope travels with the result because a rejected launch needs the same opened Manager to
// retire the run.
struct PreparedRun {
  manager::ManagerScope scope;
  manager::ExecutionResult result;
};

// Opens the Manager and prepares the run of the previewed ticket; a request identifier carried
// out before answers its first result without the ticket.
expected<PreparedRun, std::string> prepare_run(const WebServerState& state, const std::string& manager_id,
                                               std::string_view request_id, const PreviewRef& preview) {
  auto scope = manager::execution_open_manager(state.registry_root, manager_id);
  if (!scope) return fail(std::string(scope.error()));
  // The stored ticket is shared and const, so the run gets its own copy. With no preview the
  // optional stays empty, and execution_run decides whether the request can still be answered.
  std::optional<manager::ExecutionTicket> ticket;
  if (preview) ticket = *preview;
  auto result = manager::execution_run(*scope, request_id, ticket, manager::HostExecutionEnvironment{},
                                       manager::HostExecutionIntentHandler{});
  if (!result) return fail(std::string(result.error()));
  return PreparedRun{std::move(*scope), std::move(*result)};
}

// The desktop turned the launch down: the preparation is retired so the task can run again. The
// retirement's outcome does not change the answer.
void retire_rejected_run(const WebServerState& state, const command::ExecutionRun& run,
                         const PreparedRun& prepared, const PreviewRef& preview) {
  // The revision sent is the record's current one if it opens, else the previewed one, else 0.
  // Previewed at 4 and now at 5, it sends 5; if the record cannot be opened, 4. The request
  // identifier is derived from the run's, so r7 is retired under r7-rejected and stays distinct
  // from the run's own request.
  std::uint64_t configuration_revision =
      preview ? preview->request.checks.expected_configuration_revision : 0;
  if (auto record = manager::open_manager(state.registry_root, run.manager_id))
    configuration_revision = record->revision;
  (void)manager::execution_retire(prepared.scope, manager::RetirePreparationRequest{
                                                      run.request_id + "-rejected", configuration_revision,
                                                      prepared.result.ledger_revision, prepared.result.run});
}

// Asks the desktop to start the prepared run's agent session and writes what came of it. Every
// outcome is data: the run stays prepared whatever the desktop answers.
void request_launch(const WebServerState& state, const command::ExecutionRun& run,
                    const PreparedRun& prepared, const PreviewRef& preview, SortedObject& object) {
  const session_host::SessionHostRequest request{run.manager_id, prepared.result.run, state.registry_root,
                                                 state.projects_file};
  // Starts as the unavailable error, which stands when no session host directory is configured;
  // that case then takes the same path as a request that failed.
  expected<session_host::SessionHostResponse, std::string> answer =
      fail(std::string(session_host::kSessionHostUnavailable));
  if (state.session_host_dir)
    answer = session_host::request_desktop_session(*state.session_host_dir, request);
  // No answer is not a refusal, so the preparation is left in place; only an explicit refusal
  // below retires it.
  if (!answer) {
    object.set("launch_requested", Value{false}).set("launch_error", Value{std::move(answer.error())});
    return;
  }
  if (!answer->accepted) {
    object.set("launch_requested", Value{false})
        .set("launch_error",
             Value{answer->error.value_or(std::string(session_host::kSessionHostUnavailable))});
    retire_rejected_run(state, run, prepared, preview);
    return;
  }
  // An accepted launch may come without a session identifier, written then as a default Value, and
  // may still carry an error, so launch_requested true and launch_error can appear together.
  object.set("launch_requested", Value{true})
      .set("velbrin_session_id", answer->session_id ? Value{*answer->session_id} : Value{});
  if (answer->error) object.set("launch_error", Value{*answer->error});
}

template <class Step>
ApiOutcome run_step(const WebServerState& state, const std::string& manager_id, Step&& step) {
  if (outside_scope(state, manager_id)) return std::string("scope_changed");
  auto scope = manager::execution_open_manager(state.registry_root, manager_id);
  if (!scope) return std::string(scope.error());
  auto result = step(*scope);
  if (!result) return std::string(result.error());
  return execution_result_value(*result);
}

}  // namespace

ApiOutcome execute_one(WebServerState& state, const command::ExecutionPreview& preview) {
  if (outside_scope(state, preview.manager_id)) return std::string("scope_changed");
  auto scope = manager::execution_open_manager(state.registry_root, preview.manager_id);
  if (!scope) return std::string(scope.error());
  auto catalog = state.catalog_tickets.check(preview.catalog_ticket);
  if (!catalog) return std::move(catalog.error());
  auto ticket =
      manager::execution_preview(*scope, preview.request, *catalog, manager::HostExecutionEnvironment{});
  if (!ticket) return std::string(ticket.error());
  // Building the document reads the ticket, so it comes before the move into the store; a ticket
  // whose document fails is not stored.
  auto value = execution_preview_value(*ticket);
  if (!value) return std::string("unavailable");
  state.execution_previews.add(std::make_shared<const manager::ExecutionTicket>(std::move(*ticket)));
  return std::move(*value);
}

ApiOutcome execute_one(const WebServerState& state, const command::ExecutionRun& run) {
  if (outside_scope(state, run.manager_id)) return std::string("scope_changed");
  const PreviewRef preview = state.execution_previews.find(run.ticket);
  // The transport can be checked only while the preview is held; a repeated request whose preview
  // is gone goes on to prepare_run, which may still find its first result.
  if (preview && preview->transport == manager::ExecutionTransport::tui)
    return std::string("invalid_request");
  auto prepared = prepare_run(state, run.manager_id, run.request_id, preview);
  if (!prepared) return std::move(prepared.error());
  SortedObject object = execution_result_object(prepared->result);
  // A repeated request never launches a second agent.
  if (prepared->result.historical) {
    // False speaks of this call alone: the first call with the same request identifier may have
    // launched an agent.
    object.set("launch_requested", Value{false});
    return object.take();
  }
  request_launch(state, run, *prepared, preview, object);
  return object.take();
}

ApiOutcome execute_one(const WebServerState& state, const command::ExecutionPrepare& prepare) {
  if (outside_scope(state, prepare.manager_id)) return std::string("scope_changed");
  // Unlike a run, this refuses no transport and asks no desktop, so a tui ticket is accepted here.
  auto prepared = prepare_run(state, prepare.manager_id, prepare.request_id,
                              state.execution_previews.find(prepare.ticket));
  if (!prepared) return std::move(prepared.error());
  return execution_result_value(prepared->result);
}

ApiOutcome execute_one(const WebServerState& state, const command::ExecutionRetire& retire) {
  return run_step(state, retire.manager_id, [&](const manager::ManagerScope& scope) {
    return manager::execution_retire(scope, retire.request);
  });
}

ApiOutcome execute_one(const WebServerState& state, const command::ExecutionConfirmStopped& confirm) {
  return run_step(state, confirm.manager_id, [&](const manager::ManagerScope& scope) {
    return manager::execution_confirm_stopped(scope, confirm.request);
  });
}

ApiOutcome execute_one(const WebServerState& state, const command::ExecutionCollect& collect) {
  if (outside_scope(state, collect.manager_id)) return std::string("scope_changed");
  auto scope = manager::execution_open_manager(state.registry_root, collect.manager_id);
  if (!scope) return std::string(scope.error());
  // A collection has its own result type and document, so the opening steps of run_step are
  // repeated here instead of shared.
  auto collection = manager::execution_collect(*scope, collect.run, manager::LedgerReceiptIntake{});
  if (!collection) return std::string(collection.error());
  return collect_result_value(*collection);
}

}  // namespace velbrin::orchestrator_web
