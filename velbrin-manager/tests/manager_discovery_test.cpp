/*
 * Checks the two ways of finding Managers on disk: from a workspace folder, and by listing a
 * registry root. Both compare what the files say with where they actually lie, so a moved, copied
 * or incomplete Manager is reported as damage. A folder without any Manager and a root that does
 * not exist are ordinary empty answers.
 */
#include <gtest/gtest.h>

#include "manager_storage/manager_discovery.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

TEST(ManagerDiscovery, LocatesTheManagerOfAFolder) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  // Appending "" adds a trailing separator, which must not change the result.
  auto located = locate_manager_registration(placed.workspace / "");
  ASSERT_TRUE(located) << error_text(located);
  ASSERT_TRUE(*located);
  EXPECT_EQ((*located)->registry_root, placed.registry_root);
  EXPECT_EQ((*located)->summary,
            (ManagerSummary{placed.id, "Planner", placed.workspace, ManagerAgentKind::Codex, 0, 0}));

  std::filesystem::create_directory(folder.path() / "plain");
  // The outer result tells whether the lookup worked, the inner optional whether there is a
  // Manager. A plain folder is a success with an empty optional.
  auto none = locate_manager_registration(folder.path() / "plain");
  ASSERT_TRUE(none) << error_text(none);
  EXPECT_FALSE(*none);
  EXPECT_EQ(error_text(locate_manager_registration("relative")), "Manager storage requires an absolute path");
}

TEST(ManagerDiscovery, ARecordWithoutRegistrationIsDamage) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  // The record stays behind, so the folder must not pass for one without a Manager.
  std::filesystem::remove(manager_registration_path(placed.workspace));
  EXPECT_EQ(error_text(locate_manager_registration(placed.workspace)),
            "invalid Manager record: Manager directory registration is missing");
}

TEST(ManagerDiscovery, ACopiedFolderIsRefusedWhileTheOriginalStillOpens) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  // The copy carries the same record and registration, but they still name the original location,
  // and that mismatch gives it away.
  std::filesystem::copy(placed.workspace, folder.path() / "copy", std::filesystem::copy_options::recursive);
  EXPECT_EQ(error_text(locate_manager_registration(folder.path() / "copy")),
            "invalid Manager record: Manager directory moved or belongs to another location");
  EXPECT_TRUE(locate_manager_registration(placed.workspace));
}

TEST(ManagerDiscovery, ListsVerifiedManagersSortedById) {
  testing_support::TempFolder folder;
  const PlacedManager b = place_manager(folder.path() / "b", "manager-b");
  const auto root = b.registry_root;
  // A second Manager, moved over to the first one's registry root.
  const PlacedManager a1 = place_manager(folder.path() / "a1", "manager-a1");
  std::filesystem::remove(registry_entry_path(a1.anchor.location));
  // Listing starts from the registry entries: the workspace is intact, but without its entry the
  // Manager is not listed.
  EXPECT_TRUE(list_registered_managers(a1.registry_root)->empty());
  HomeAnchor moved = a1.anchor;
  moved.location.registry_root = root;
  std::filesystem::remove(manager_registration_path(a1.workspace));
  // The registration in the workspace and the entry in the registry are both written from the
  // moved anchor, so that they name the same root.
  ASSERT_TRUE(write_manager_registration_file(manager_registration_path(a1.workspace), moved));
  ASSERT_TRUE(write_registry_index(root / "manager-a1.json", moved.location));
  // None of these is taken for an entry. A file named ".json" has no extension at all in
  // std::filesystem, and "Manager-A.JSON" has a different one.
  for (const char* other : {"registry.lock", "Manager-A.JSON", "readme.txt", ".json"})
    write_file(root / other, "x");

  auto listed = list_registered_managers(root);
  ASSERT_TRUE(listed) << error_text(listed);
  ASSERT_EQ(listed->size(), 2u);
  // manager-b was placed first, so this order comes from sorting by ID.
  EXPECT_EQ((*listed)[0].manager_id, "manager-a1");
  EXPECT_EQ((*listed)[1].manager_id, "manager-b");

  // With a real .json extension the file counts as an entry, and its bad name fails the whole
  // listing instead of being skipped.
  write_file(root / "notes.json", "{}");
  EXPECT_EQ(error_text(list_registered_managers(root)), "invalid Manager ID");
  EXPECT_TRUE(list_registered_managers(folder.path() / "missing")->empty());
}

}  // namespace
}  // namespace velbrin::manager
