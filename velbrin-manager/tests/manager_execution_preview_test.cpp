#include <gtest/gtest.h>

#include "ledger_test_support.h"
#include "manager_storage/execution_preview.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

class FakeEnvironment final : public ExecutionEnvironment {
 public:
  explicit FakeEnvironment(std::optional<ManagerAgentKind> installed) : installed_(installed) {}
  ManagerAgentKind detect_installed_agent(ManagerAgentKind fallback) const override {
    return installed_.value_or(fallback);
  }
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
  testing_support::TempFolder folder;
  ManagerScope scope;
  CatalogSnapshot catalog;
  std::uint64_t ledger_revision = 0;

  explicit Fixture(bool project_exists = true) {
    const auto base = std::filesystem::canonical(folder.path());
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
    auto open = open_locked_manager(scope.registry_root, scope.manager_id);
    EXPECT_TRUE(commit_fresh_intent(
        *open, 0, DecisionRequest{"t", "t", 0, "plan", {ledger_testing::create_task("t", "p1")}}));
    ledger_revision = open->snapshot.ledger.revision();
  }

  ExecutionRequest request(std::optional<ManagerAgentKind> agent,
                           std::optional<ExecutionTransport> transport) const {
    return ExecutionRequest{ExecutionPreviewRequest{0, ledger_revision, "t", 1}, agent, transport};
  }
};

TEST(ExecutionPreview, AgentTransportAndBlocker) {
  Fixture f;
  const struct {
    std::optional<ManagerAgentKind> agent;
    std::optional<ExecutionTransport> transport;
    std::optional<ManagerAgentKind> installed;
    ManagerAgentKind expected_agent;
    ExecutionTransport expected_transport;
    std::string_view blocker;
    bool can_prepare;
  } cases[] = {
      {std::nullopt, ExecutionTransport::native_command, ManagerAgentKind::Codex, ManagerAgentKind::Codex,
       ExecutionTransport::interactive, kBlockerNone, true},
      {ManagerAgentKind::OpenCode, ExecutionTransport::native_command, ManagerAgentKind::Codex,
       ManagerAgentKind::OpenCode, ExecutionTransport::native_command, kBlockerNotIntegrated, false},
      {ManagerAgentKind::ClaudeCode, std::nullopt, std::nullopt, ManagerAgentKind::ClaudeCode,
       ExecutionTransport::tui, kBlockerEditorConfirmation, true},
      {std::nullopt, std::nullopt, std::nullopt, ManagerAgentKind::ClaudeCode, ExecutionTransport::tui,
       kBlockerEditorConfirmation, true},
      {ManagerAgentKind::Codex, ExecutionTransport::tui, std::nullopt, ManagerAgentKind::Codex,
       ExecutionTransport::tui, kBlockerNotIntegrated, false},
      {ManagerAgentKind::OpenCode, ExecutionTransport::interactive, std::nullopt, ManagerAgentKind::OpenCode,
       ExecutionTransport::interactive, kBlockerNotIntegrated, false},
  };
  for (const auto& c : cases) {
    auto ticket =
        execution_preview(f.scope, f.request(c.agent, c.transport), f.catalog, FakeEnvironment(c.installed));
    ASSERT_TRUE(ticket) << ticket.error();
    EXPECT_EQ(ticket->agent, c.expected_agent);
    EXPECT_EQ(ticket->transport, c.expected_transport);
    EXPECT_EQ(ticket->delivery_blocker, c.blocker);
    EXPECT_EQ(ticket->can_prepare, c.can_prepare);
  }
}

TEST(ExecutionPreview, TicketsDifferOnlyInTheirIdentifiers) {
  Fixture f;
  const FakeEnvironment environment(std::nullopt);
  auto first = execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment);
  auto second = execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->ticket, second->ticket);
  EXPECT_NE(first->request_id, second->request_id);
  EXPECT_TRUE(first->ticket.starts_with("execution-preview-"));
  EXPECT_TRUE(first->request_id.starts_with("execution-request-"));
  EXPECT_EQ(first->project_directory, second->project_directory);
  EXPECT_EQ(first->state_directory.canonical_path,
            manager_state_folder(f.scope.record_path.parent_path().parent_path()));
  EXPECT_EQ(first->task, ledger_testing::spec());
}

TEST(ExecutionPreview, Refusals) {
  const FakeEnvironment environment(std::nullopt);
  {
    Fixture f(false);
    EXPECT_EQ(
        execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment).error(),
        "execution_project_unavailable");
  }
  Fixture f;
  auto stale = f.request(std::nullopt, std::nullopt);
  stale.checks.expected_ledger_revision = 0;
  EXPECT_EQ(execution_preview(f.scope, stale, f.catalog, environment).error(), "stale_ledger");
  write_file(f.catalog.path, "version = 2\n");
  EXPECT_EQ(execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment).error(),
            "catalog_changed");
}

}  // namespace
}  // namespace velbrin::manager
