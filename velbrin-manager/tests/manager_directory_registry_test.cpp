/*
 * Starts Runs for two Managers that share one registry root and checks that a local folder is
 * reserved for one original Run at a time. A start claims the folder's identity, opens the
 * registry under its lock and commits the binding, receipt location and launch as one decision.
 * The opened Manager is then passed to register_run_receipt, which creates the receipt folder and
 * confirms it in the ledger. The remaining tests cover bad registry file names, a held lock and
 * starts that do not fit their Run.
 */
#include <gtest/gtest.h>

#include "manager_run_fixture.h"
#include "manager_storage/directory_registry.h"
#include "manager_storage/receipt_registration.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage/text_hash.h"
#include "manager_storage_test_support.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

TEST(DirectoryRegistry, OneOriginalRunPerFolder) {
  TwoManagers m;
  {
    // The result keeps the first Manager's storage lock, so it lives in its own scope. The lock is
    // gone before the later starts, which must be refused because of the recorded reservation.
    auto first = m.start(m.first, m.project);
    ASSERT_TRUE(first) << launch_text(first);
    // The order is checked as well as the count: folder and receipt location are recorded ahead of
    // the launch, within the same decision.
    const auto& changes = first->open.snapshot.ledger.decisions.back().changes;
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<change::BindLocalDirectory>(changes[0]));
    EXPECT_TRUE(std::holds_alternative<change::RegisterReceiptLocation>(changes[1]));
    EXPECT_TRUE(std::holds_alternative<change::BeginNativeLaunch>(changes[2]));
    EXPECT_TRUE(std::filesystem::is_directory(m.receipts));
    // The registry lock is released with the call; the Manager's own lock is handed on.
    EXPECT_TRUE(lock_manager_storage(registry_lock_target(m.root)));
    EXPECT_FALSE(lock_manager_storage(first->open.record_path));
  }
  // The second Manager's run in the same folder is refused, also when claimed through a link.
  std::filesystem::create_directory_symlink(m.project, m.base / "alias");
  // The claim resolves the link, so another name for the folder does not get around the
  // reservation.
  EXPECT_EQ(launch_text(m.start(m.second, m.base / "alias")),
            "another original Run still reserves this local directory");
  EXPECT_EQ(launch_text(m.start(m.second, m.project)),
            "another original Run still reserves this local directory");
  // A claim of another folder is not the run's recorded folder.
  std::filesystem::create_directory(m.base / "elsewhere");
  EXPECT_EQ(launch_text(m.start(m.second, m.base / "elsewhere")),
            "verified directory does not match original Run path");
  // Repeating the first Manager's own start is recognised as a replay. It gets an error of its
  // own, so that a caller does not launch the Run twice.
  EXPECT_EQ(launch_text(m.start(m.first, m.project)), "replayed directory start is not I/O permission");
}

TEST(ReceiptRegistration, CreatesTheFolderWritesItsIdentityAndConfirmsItOnce) {
  TwoManagers m;
  auto started = m.start(m.first, m.project);
  ASSERT_TRUE(started) << launch_text(started);
  // Taken after the start was committed, so the comparisons below count just what the receipt
  // registration adds.
  const std::uint64_t before = started->open.snapshot.ledger.revision();
  auto registered = register_run_receipt(started->location, started->open);
  ASSERT_TRUE(registered) << error_text(registered);
  const auto folder = m.receipts / started->location.leaf_name;
  EXPECT_EQ(registered->directory, folder);
  ASSERT_TRUE(registered->handles);
  EXPECT_EQ(registered->handles->folder.canonical_path(), folder);
  // The identity is read back from disk and compared with the returned one, which shows that the
  // file and the result agree.
  const std::string identity = read_file(folder / "identity.json");
  EXPECT_EQ(read_inbox_identity(identity).value(), registered->identity);
  EXPECT_TRUE(identity.starts_with(R"({"version":1,"manager_id":"manager-one","task_id":"t",)"));
  EXPECT_EQ(registered->identity.input_sha256, sha256_hex(m.run_request().input));
  // The confirmation is a single commit, and the opened snapshot is updated in place.
  EXPECT_EQ(started->open.snapshot.ledger.revision(), before + 1);
  const auto& run = started->open.snapshot.ledger.runs.at("r");
  ASSERT_TRUE(run.receipt_directory);
  EXPECT_EQ(run.receipt_directory->canonical_at_claim, folder.native());

  // The folder exists now: a second registration creates nothing and commits nothing.
  auto again = register_run_receipt(started->location, started->open);
  // Creating the folder doubles as the guard against a second registration: it fails with
  // already_exists before anything reaches the ledger.
  ASSERT_FALSE(again);
  ASSERT_TRUE(std::holds_alternative<storage_error::Io>(again.error()));
  EXPECT_EQ(std::get<storage_error::Io>(again.error()).error.kind, IoErrorKind::already_exists);
  EXPECT_EQ(started->open.snapshot.ledger.revision(), before + 1);
}

TEST(DirectoryRegistry, RegistryNamesAndLocks) {
  TwoManagers m;
  // Not a .json file, so it is ignored. It stays in place through all the cases below without
  // causing any of their errors.
  write_file(m.root / "notes.txt", "x");
  write_file(m.root / "Manager-A.json", "{}");
  EXPECT_EQ(launch_text(m.start(m.first, m.project)), "directory registry record name invalid");
  std::filesystem::remove(m.root / "Manager-A.json");
  // The copy has valid contents and a valid ID; the upper-case extension alone makes it
  // unacceptable. Each bad file is removed before the next case, or its error would hide the
  // following one.
  std::filesystem::copy_file(registry_entry_path(m.second.anchor.location), m.root / "manager-two.JSON");
  EXPECT_EQ(launch_text(m.start(m.first, m.project)), "directory registry record filename is not canonical");
  std::filesystem::remove(m.root / "manager-two.JSON");
  {
    auto held = lock_manager_storage(registry_lock_target(m.root));
    ASSERT_TRUE(held);
    EXPECT_EQ(launch_text(m.start(m.first, m.project)), "another writer holds the Manager storage lock");
  }
  EXPECT_EQ(launch_text(open_directory_registry("relative", m.first.id)),
            "directory registry must be absolute");
}

TEST(DirectoryRegistry, TheStartMustNameItsRun) {
  TwoManagers m;
  auto claim = claim_local_directory_identity(m.project);
  ASSERT_TRUE(claim);
  // Opens the registry anew for each case because register_directory_start takes it over by move.
  // The claim can be shared, since the folder stays the same.
  auto start_with = [&](DecisionRequest decision, ReceiptLaunch launch) {
    auto registry = open_directory_registry(m.root, m.first.id);
    EXPECT_TRUE(registry);
    return launch_text(register_directory_start(std::move(*registry), launch, *claim, m.receipts, decision));
  };
  DecisionRequest two = m.start_decision("s");
  // The prepared decision already holds one launch, so this makes two, and exactly one is
  // required.
  two.changes.push_back(change::BeginNativeLaunch{});
  EXPECT_EQ(start_with(two, m.launch(m.first)), "registered receipt start requires one native launch");
  ReceiptLaunch stale = m.launch(m.first);
  // Differs from the Manager's current configuration revision, as if the launch had been planned
  // against another configuration.
  stale.expected_configuration_revision = 7;
  EXPECT_EQ(start_with(m.start_decision("s"), stale), "directory start Manager scope changed");
  ReceiptLaunch other = m.launch(m.first);
  other.run.run_id = "other";
  EXPECT_EQ(start_with(m.start_decision("s"), other), "directory start references another Run");
  // All three refusals come before any file work: the receipts folder has not even been created.
  EXPECT_FALSE(std::filesystem::exists(m.receipts));
}

}  // namespace
}  // namespace velbrin::manager
