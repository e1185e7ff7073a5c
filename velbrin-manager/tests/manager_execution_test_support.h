#pragma once

// A Manager created with one local catalog project and one task, and fakes of what execution needs
// from outside storage.

#include <optional>

#include <gtest/gtest.h>

#include "ledger_test_support.h"
#include "manager_storage/execution_preview.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager::execution_testing {

using storage_testing::write_file;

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

}  // namespace velbrin::manager::execution_testing
