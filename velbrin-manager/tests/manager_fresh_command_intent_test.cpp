#include <gtest/gtest.h>

#include "manager_execution_test_support.h"
#include "manager_storage/fresh_local_intent.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {
namespace {

using namespace execution_testing;
using storage_testing::error_text;

FreshLocalIntent command_intent(const Fixture& f, std::string key = "manager-execution:cmd-1") {
  return FreshLocalIntent{f.scope.manager_id, "t", "saved context", key, key, 0, f.ledger_revision, 1};
}

std::filesystem::path receipt_root(const Fixture& f) {
  const auto root = std::filesystem::canonical(f.folder.path()) / "receipts";
  std::filesystem::create_directories(root);
  return root;
}

TEST(FreshCommandIntent, PreparesACommandRunWithItsContractOnce) {
  Fixture f;
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  const auto root = receipt_root(f);
  auto first =
      commit_fresh_command_intent(*open, f.catalog.catalog, command_intent(f), root, ManagerAgentKind::Codex);
  ASSERT_TRUE(first) << error_text(first);
  EXPECT_FALSE(first->stored);
  const manager::Run& run = open->snapshot.ledger.runs.at(first->run.run_id);
  ASSERT_TRUE(run.protocol);
  EXPECT_EQ(run.protocol->version, 2u);
  EXPECT_EQ(run.protocol->user_input, "saved context");
  EXPECT_EQ(run.protocol->receipt_root, root.native());
  EXPECT_EQ(run.protocol->receipt_leaf, receipt_source(f.scope.manager_id, first->run));
  EXPECT_FALSE(run.session.native_session_id) << "only Claude Code sessions get an identifier up front";
  EXPECT_TRUE(run.input.find("velbrin-native-command-input-v1") != std::string::npos);
  EXPECT_EQ(run.location.directory, (std::filesystem::canonical(f.folder.path()) / "app").native());
  EXPECT_TRUE(check_worker_input(f.scope.manager_id, open->record_path, first->run, run));
  EXPECT_TRUE(verify_saved_worker_input(f.scope.manager_id, open->record_path, first->run, run, root));

  // The same operation later answers with its stored outcome, even after the task moved on.
  auto again = commit_fresh_command_intent(*open, f.catalog.catalog, command_intent(f), root,
                                           ManagerAgentKind::ClaudeCode);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->stored);
  EXPECT_EQ(again->outcome, first->outcome);
  EXPECT_EQ(open->snapshot.ledger.revision(), f.ledger_revision + 1);
}

TEST(FreshCommandIntent, EveryIdentityRuleHasItsText) {
  Fixture f;
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  const auto refused = [&](FreshLocalIntent intent) {
    return error_text(check_fresh_intent_identity(*open, f.catalog.catalog, intent));
  };
  const auto with = [&](auto change) {
    FreshLocalIntent intent = command_intent(f);
    change(intent);
    return refused(intent);
  };
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.input = std::string(kTaskInputCap, 'x'); }), "<ok>");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.input = std::string(kTaskInputCap + 1, 'x'); }),
            "invalid Manager record: invalid fresh intent input or source identity");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.input = " \n"; }),
            "invalid Manager record: invalid fresh intent input or source identity");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.source_event = "  "; }),
            "invalid Manager record: invalid fresh intent input or source identity");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.source_event = "t"; }),
            "invalid Manager record: fresh intent operation already belongs to another source");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.task_id = "nope"; }),
            "invalid Manager record: fresh intent Task is unavailable");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.task_revision = 0; }),
            "invalid Manager record: fresh intent requires the current Task revision");
  EXPECT_EQ(with([](FreshLocalIntent& i) { i.task_revision = 2; }),
            "invalid Manager record: fresh intent requires the current Task revision");
  EXPECT_NE(with([](FreshLocalIntent& i) { ++i.expected_configuration_revision; }), "<ok>");
  EXPECT_EQ(with([](FreshLocalIntent& i) { ++i.expected_ledger_revision; }),
            "ledger revision " + std::to_string(f.ledger_revision) + " does not match expected " +
                std::to_string(f.ledger_revision + 1));

  projects::ProjectCatalog remote = f.catalog.catalog;
  remote.projects.front().target = projects::catalog_target::Wsl{"Debian"};
  EXPECT_EQ(error_text(check_fresh_intent_identity(*open, remote, command_intent(f))),
            "invalid Manager record: fresh Claude intent requires an explicit local catalog project");

  const auto app = std::filesystem::canonical(f.folder.path()) / "app";
  std::filesystem::remove(app);
  EXPECT_FALSE(check_fresh_intent_identity(*open, f.catalog.catalog, command_intent(f)));
  storage_testing::write_file(app, "not a folder");
  EXPECT_EQ(error_text(check_fresh_intent_identity(*open, f.catalog.catalog, command_intent(f))),
            "invalid Manager record: fresh intent requires an existing UTF-8 local directory");
}

TEST(FreshCommandIntent, PacketWithoutRootLeavesTheRequestAlone) {
  Fixture f;
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  RunRequest request = ledger_testing::request("r", "t");
  const RunRequest before = request;
  auto change = prepare_worker_packet(*open, nullptr, request, ledger_testing::ref(request), 2);
  ASSERT_TRUE(change);
  EXPECT_EQ(*change, Change(change::PrepareOwnedLocalRun{before}));
  EXPECT_EQ(request, before);

  auto root = resolve_receipt_directory(receipt_root(f));
  ASSERT_TRUE(root);
  auto worker = prepare_worker_packet(*open, &*root, request, ledger_testing::ref(request), 1);
  ASSERT_TRUE(worker);
  const auto* prepared = std::get_if<change::PrepareReceiptAwareLocalRun>(&*worker);
  ASSERT_TRUE(prepared);
  EXPECT_TRUE(request.input.find("velbrin-worker-input-v1") != std::string::npos);
  EXPECT_EQ(prepared->protocol.user_input, before.input);
}

TEST(FreshCommandIntent, NativeSessionIdentifierIsAVersionFourUuidOfTheLaunch) {
  const std::string uuid = native_session_uuid("native-launch-1");
  const std::string hex = sha256_hex("native-launch-1");
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(uuid.substr(0, 8), hex.substr(0, 8));
  EXPECT_EQ(uuid[14], '4');
  EXPECT_NE(std::string_view("89ab").find(uuid[19]), std::string_view::npos);
  EXPECT_EQ(uuid[8], '-');
  const auto a = new_native_launch_id();
  const auto b = new_native_launch_id();
  EXPECT_NE(a.launch_id, b.launch_id);
  EXPECT_TRUE(a.launch_id.starts_with("native-launch-"));
  EXPECT_EQ(a.native_session_id, native_session_uuid(a.launch_id));
}

}  // namespace
}  // namespace velbrin::manager
