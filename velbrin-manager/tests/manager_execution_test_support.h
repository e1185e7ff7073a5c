/*
 * Builds on disk what the execution tests start from. Fixture writes a catalog, creates and
 * registers a Manager from it, opens its scope and commits task "t"; the order matters because
 * each step needs the result of the one before. RunFixture adds the environment and the handler,
 * so that a test can take a preview and hand its ticket to execution_run, which calls back into
 * both.
 */
#pragma once

// A Manager created with one local catalog project and one task, and fakes of what execution needs
// from outside storage.

#include <optional>

#include <gtest/gtest.h>

#include "ledger_test_support.h"
#include "manager_storage/execution_preview.h"
#include "manager_storage/execution_run.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager::execution_testing {

using storage_testing::write_file;

class FakeEnvironment final : public ExecutionEnvironment {
 public:
  explicit FakeEnvironment(std::optional<ManagerAgentKind> installed) : installed_(installed) {}
  // With nothing installed the caller's fallback is returned, so tests can tell a detected agent
  // from a default one.
  ManagerAgentKind detect_installed_agent(ManagerAgentKind fallback) const override {
    return installed_.value_or(fallback);
  }
  // Ignores its arguments and returns the same context each time. A ticket's context therefore
  // still matches when the run builds it again.
  ExecutionResultOr<TaskContext> build_execution_context(const std::filesystem::path&,
                                                         const WorkspaceSnapshot&,
                                                         std::string_view) const override {
    TaskContext context;
    context.project_id = "p1";
    return context;
  }

 private:
  std::optional<ManagerAgentKind> installed_;
};

struct Fixture {
  // Declared first, so it is destroyed last and the files outlive the other members.
  testing_support::TempFolder folder;
  ManagerScope scope;
  CatalogSnapshot catalog;
  std::uint64_t ledger_revision = 0;

  explicit Fixture(bool project_exists = true) {
    const auto base = std::filesystem::canonical(folder.path());
    // Without this folder the catalog still names it, which gives a project that can be read but
    // not used.
    if (project_exists) std::filesystem::create_directories(base / "app");
    write_file(base / "projects.toml", "version = 2\n\n[[project]]\nid = \"p1\"\nname = \"App\"\npath = \"" +
                                           (base / "app").string() + "\"\ntarget = \"local\"\n");
    catalog = read_project_catalog(base / "projects.toml").value();
    auto request =
        prepare_manager_creation(CreationSettings{"Planner", base / "work", ManagerAgentKind::ClaudeCode},
                                 {{"p1", std::nullopt}}, catalog);
    auto created = create_and_register_manager(base / "managers", *request);
    EXPECT_TRUE(created);
    scope = execution_open_manager(base / "managers", created->manager_id).value();
    // This handle holds the storage lock only until the constructor returns; kept longer, it would
    // block the tests' own opens.
    auto open = open_locked_manager(scope.registry_root, scope.manager_id);
    EXPECT_TRUE(commit_fresh_intent(
        *open, 0, DecisionRequest{"t", "t", 0, "plan", {ledger_testing::create_task("t", "p1")}}));
    ledger_revision = open->snapshot.ledger.revision();
  }

  // Matches the state right after construction: configuration 0, the saved ledger revision and
  // task "t" at revision 1. After a further commit the caller has to supply the new ledger
  // revision itself.
  ExecutionRequest request(std::optional<ManagerAgentKind> agent,
                           std::optional<ExecutionTransport> transport) const {
    return ExecutionRequest{ExecutionPreviewRequest{0, ledger_revision, "t", 1}, agent, transport};
  }
};

// Prepares a command run of the intent, as the interactive handler does.
class CommandRunHandler final : public ExecutionIntentHandler {
 public:
  // Only a Claude Code command run is started with its session chosen beforehand.
  static std::optional<std::string> claude_session(ManagerAgentKind agent) {
    if (agent != ManagerAgentKind::ClaudeCode) return std::nullopt;
    return std::string(ledger_testing::kUuidA);
  }
  StorageResult<PreparedIntent> commit_intent(ExecutionTransport, ManagerAgentKind agent, OpenManager& open,
                                              const projects::ProjectCatalog&, const FreshLocalIntent& intent,
                                              const std::filesystem::path&) const override {
    ++calls;
    // The count is raised first, so the first run is "run-1" with launch id "launch-1", and later
    // runs of the same handler get other names.
    const RunRef ref{"run-" + std::to_string(calls), intent.task_revision, "launch-" + std::to_string(calls)};
    WorkerReceiptProtocol protocol = ledger_testing::protocol(2);
    protocol.manager_id = intent.manager_id;
    protocol.manager_record_path = open.record_path.native();
    // Derived from the manager id and the reference, so the reference has to exist by now. The
    // protocol fields must be set before the input is built from them below.
    protocol.receipt_leaf = receipt_source(intent.manager_id, ref);
    protocol.user_input = intent.input;
    // The run's saved input is the text its contract builds.
    auto input = build_native_command_input(protocol, intent.task_id, ref);
    if (!input) return fail(std::move(input.error()));
    RunRequest request{ref.run_id,
                       intent.task_id,
                       intent.task_revision,
                       LocationSnapshot{"local-location-1", 1, LocalHost{}, "/srv/app"},
                       SessionSnapshot{agent, ref.launch_id, claude_session(agent)},
                       std::move(*input)};
    // The event and operation ids come from the intent unchanged; a later run with the same
    // request id finds its decision through them.
    auto outcome = commit_fresh_intent(open, intent.expected_configuration_revision,
                                       DecisionRequest{intent.source_event,
                                                       intent.operation_id,
                                                       intent.expected_ledger_revision,
                                                       "prepared",
                                                       {change::PrepareCommandRun{request, protocol}}});
    if (!outcome) return fail(std::move(outcome.error()));
    return PreparedIntent{ref, *outcome, false};
  }
  mutable int calls = 0;
};

struct RunFixture : Fixture {
  FakeEnvironment environment{std::nullopt};
  CommandRunHandler handler;

  ExecutionTicket preview() {
    auto ticket = execution_preview(
        scope, request(ManagerAgentKind::ClaudeCode, ExecutionTransport::interactive), catalog, environment);
    // ASSERT_TRUE would not compile here, since it returns without a value from a function that
    // must return a ticket.
    EXPECT_TRUE(ticket) << (ticket ? "" : ticket.error());
    return *ticket;
  }
  std::string run_error(std::string_view request_id, const std::optional<ExecutionTicket>& ticket) {
    auto result = execution_run(scope, request_id, ticket, environment, handler);
    return result ? std::string("<ok>") : std::string(result.error());
  }
};

}  // namespace velbrin::manager::execution_testing
