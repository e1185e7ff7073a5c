#include <gtest/gtest.h>

#include "manager_execution_test_support.h"
#include "manager_storage/fresh_intent.h"

namespace velbrin::manager {
namespace {

using namespace execution_testing;

class FakeServices final : public FreshIntentServices {
 public:
  explicit FakeServices(std::filesystem::path project) : project_(std::move(project)) {}
  StorageResult<std::filesystem::path> check_fresh_intent_identity(const OpenManager&,
                                                                   const projects::ProjectCatalog&,
                                                                   const FreshLocalIntent&) const override {
    return project_;
  }
  Launch new_native_launch() const override {
    return Launch{"launch-fresh", std::string(ledger_testing::kUuidA)};
  }
  StorageResult<Change> prepare_worker_packet(const OpenManager&, const ReceiptDirectory&,
                                              const RunRequest& request,
                                              std::uint32_t version) const override {
    ++packets;
    versions.push_back(version);
    return Change(change::PrepareOwnedLocalRun{request});
  }
  mutable int packets = 0;
  mutable std::vector<std::uint32_t> versions;

 private:
  std::filesystem::path project_;
};

FreshLocalIntent intent_for(const Fixture& f) {
  const std::string key = "manager-execution:fresh-1";
  return FreshLocalIntent{f.scope.manager_id, "t", "saved context", key, key, 0, f.ledger_revision, 1};
}

TEST(FreshLocalIntent, CommitsOnceThenAnswersWithTheStoredOutcome) {
  Fixture f;
  const FakeServices services(std::filesystem::canonical(f.folder.path()) / "app");
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  const auto state = open->record_path.parent_path();
  auto first = commit_local_claude_intent(*open, f.catalog.catalog, intent_for(f), state, services);
  ASSERT_TRUE(first) << storage_testing::error_text(first);
  EXPECT_FALSE(first->stored);
  EXPECT_EQ(first->outcome.revision, f.ledger_revision + 1);
  EXPECT_TRUE(first->run.run_id.starts_with("manager-run-"));
  const manager::Run& run = open->snapshot.ledger.runs.at(first->run.run_id);
  EXPECT_TRUE(run.location.location_id.starts_with("local-location-"));
  EXPECT_EQ(run.input, "saved context");

  auto again = commit_local_claude_intent(*open, f.catalog.catalog, intent_for(f), state, services);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->stored);
  EXPECT_EQ(again->outcome, first->outcome);
  EXPECT_EQ(services.packets, 1);
  EXPECT_EQ(services.versions, std::vector<std::uint32_t>{1});
  EXPECT_EQ(open->snapshot.ledger.revision(), f.ledger_revision + 1);
}

TEST(FreshLocalIntent, AProjectPathThatIsNotUtf8PreparesNothing) {
  Fixture f;
  const FakeServices services(std::filesystem::path("/srv/caf\xe9"));
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  auto refused = commit_local_claude_intent(*open, f.catalog.catalog, intent_for(f),
                                            open->record_path.parent_path(), services);
  EXPECT_EQ(storage_testing::error_text(refused), "invalid Manager record: local project path is not UTF-8");
  EXPECT_EQ(services.packets, 0);
  EXPECT_EQ(open->snapshot.ledger.revision(), f.ledger_revision);
}

TEST(FreshLocalIntent, InteractiveIntentsChooseTheirTextForm) {
  for (const auto& [flag, version] : {std::pair{1, 4u}, std::pair{0, 3u}, std::pair{2, 3u}}) {
    Fixture f;
    const FakeServices services(std::filesystem::canonical(f.folder.path()) / "app");
    auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
    ASSERT_TRUE(open);
    ASSERT_TRUE(commit_interactive_fresh_intent(*open, f.catalog.catalog, intent_for(f),
                                                open->record_path.parent_path(), services, flag,
                                                ManagerAgentKind::ClaudeCode));
    EXPECT_EQ(services.versions, std::vector<std::uint32_t>{version}) << flag;
  }
}

}  // namespace
}  // namespace velbrin::manager
