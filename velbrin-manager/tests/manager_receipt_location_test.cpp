/*
 * Exercises receipt locations from preparation to the checks made before use. A root folder, a
 * launch and a Manager record path go in; the resulting location is then registered inside a
 * decision or checked against an opened Manager. Each test places its own Manager in a temporary
 * folder, so the record can be rewritten or removed without touching another test.
 */
#include <gtest/gtest.h>

#include "manager_storage/execution_access.h"
#include "manager_storage/receipt_location.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// The Run and launch ids are fixed. The first test rebuilds the same RunRef to predict the leaf
// name, so the two literals must stay equal.
ReceiptLaunch launch_of(const std::string& manager_id) {
  return ReceiptLaunch{manager_id, RunRef{"r-1", 1, "launch-1"}, 0};
}

TEST(ReceiptLocation, PreparesFromVerifiedFolders) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  const auto record_path = manager_record_path(placed.workspace);
  // Canonicalised before the comparison with canonical_at_claim, because a temporary folder
  // reached through a symlink would otherwise give a different string. None of the three levels
  // below it exists yet, so create_missing has to make them all.
  const auto root = std::filesystem::canonical(folder.path()) / "receipts" / "a" / "b";
  auto made =
      prepare_receipt_location(root, launch_of(placed.id), record_path, ReceiptRootMode::create_missing);
  ASSERT_TRUE(made) << error_text(made);
  EXPECT_TRUE(std::filesystem::is_directory(root));
  EXPECT_EQ(made->root.canonical_at_claim, root.native());
  EXPECT_EQ(made->leaf_name, receipt_source(placed.id, RunRef{"r-1", 1, "launch-1"}));
  EXPECT_EQ(made->record_folder.canonical_path(), manager_state_folder(placed.workspace));
  // The folder exists now, so existing mode must succeed and give an equal root.
  auto again = prepare_receipt_location(root, launch_of(placed.id), record_path, ReceiptRootMode::existing);
  ASSERT_TRUE(again) << error_text(again);
  EXPECT_EQ(again->root, made->root);

  // Nobody created "c", and existing mode must report not_found instead of making it.
  auto missing =
      prepare_receipt_location(root / "c", launch_of(placed.id), record_path, ReceiptRootMode::existing);
  ASSERT_FALSE(missing);
  ASSERT_TRUE(std::holds_alternative<storage_error::Io>(missing.error()));
  EXPECT_EQ(std::get<storage_error::Io>(missing.error()).error.kind, IoErrorKind::not_found);
}

TEST(ReceiptLocation, RegistrationGoesBeforeTheLaunch) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  auto location = prepare_receipt_location(folder.path(), launch_of(placed.id),
                                           manager_record_path(placed.workspace), ReceiptRootMode::existing);
  ASSERT_TRUE(location);
  // With the launch as the only change, the registration takes index 0 and pushes the launch to
  // index 1.
  DecisionRequest one{"e", "e", 0, "", {change::BeginNativeLaunch{}}};
  insert_receipt_location_registration(one, launch_of(placed.id), *location);
  ASSERT_EQ(one.changes.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<change::RegisterReceiptLocation>(one.changes[0]));
  // Here the registration lands at index 1, between the two. Its place is therefore found from the
  // launch and not from the front of the list.
  DecisionRequest two{"e", "e", 0, "", {change::BindLocalDirectory{}, change::BeginNativeLaunch{}}};
  insert_receipt_location_registration(two, launch_of(placed.id), *location);
  ASSERT_EQ(two.changes.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<change::RegisterReceiptLocation>(two.changes[1]));
  EXPECT_EQ(std::get<change::RegisterReceiptLocation>(two.changes[1]).intent,
            receipt_location_intent(*location));
}

TEST(ReceiptLocation, OwnerAndScopeChecks) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  auto open = open_locked_manager(placed.registry_root, placed.id);
  ASSERT_TRUE(open);
  auto location = prepare_receipt_location(folder.path(), launch_of(placed.id), open->record_path,
                                           ReceiptRootMode::existing);
  ASSERT_TRUE(location);
  EXPECT_TRUE(check_receipt_location_scope(*location, *open));
  // The scope check passes while this one fails: the record is unchanged, but it holds no Run
  // "r-1".
  EXPECT_EQ(error_text(check_receipt_intent_owner(*location, *open)),
            "invalid Manager record: original receipt Run missing");
  // The Run is still missing here, yet the text names the foreign record, so the manager id is
  // compared before the Run is looked up.
  ReceiptLocation foreign = *location;
  foreign.manager_id = "manager-other";
  EXPECT_EQ(error_text(check_receipt_intent_owner(foreign, *open)),
            "invalid Manager record: receipt intent belongs to another original record");

  // The record changed on disk without the lock.
  WorkspaceSnapshot other = open->snapshot;
  // Only the copy is edited and written; open keeps the earlier snapshot, so the difference shows
  // only when the check reads the file again.
  other.settings.name = "Renamed";
  other.revision = 1;
  ASSERT_TRUE(write_manager_record(open->record_path, other, WriteMode::replace));
  EXPECT_EQ(error_text(check_receipt_location_scope(*location, *open)),
            "invalid Manager record: original Manager record changed outside its lock");
  // A removed record has a text of its own, apart from the one for a changed record.
  std::filesystem::remove(open->record_path);
  EXPECT_EQ(error_text(check_receipt_location_scope(*location, *open)),
            "invalid Manager record: original Manager record disappeared");
}

}  // namespace
}  // namespace velbrin::manager
