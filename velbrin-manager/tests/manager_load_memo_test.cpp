/*
 * Checks that a ManagerLoadMemo saves parsing without giving a stale answer. A Manager is placed
 * in a temporary folder and loaded through the memo; then, except in the first test, files are
 * changed underneath and the same memo is asked again. Equal snapshot pointers show that a parsed
 * record was reused, while a new name or an error shows that the change was seen. The load before
 * the change is essential, because an empty memo has nothing stale to give.
 */
#include <gtest/gtest.h>

#include <functional>

#include "manager_storage/manager_load_memo.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// Turns a result into one string so that two loads can be compared directly. Success carries no
// detail: two good loads with different records give the same text, so the tests compare snapshots
// separately.
template <class T>
std::string outcome_text(const StorageResult<T>& result) {
  return result ? std::string("<ok>") : storage_error_text(result.error());
}

TEST(ManagerLoadMemo, UnchangedFilesAreParsedOnceAndShared) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  ManagerLoadMemo memo;
  auto first = open_manager_through(memo, placed.registry_root, placed.id);
  auto second = open_manager_through(memo, placed.registry_root, placed.id);
  ASSERT_TRUE(first) << outcome_text(first);
  ASSERT_TRUE(second) << outcome_text(second);
  // This compares pointers, not contents: the second load must hand out the very object the first
  // one parsed.
  EXPECT_EQ(first->snapshot, second->snapshot);
  EXPECT_EQ(first->anchor, second->anchor);
  EXPECT_EQ(second->record_path, manager_record_path(placed.workspace));
  EXPECT_TRUE(workspace_snapshot_equals(*second->snapshot, placed.record));
  // A filled memo does not get round the path check; a relative registry root is refused as in a
  // plain load.
  EXPECT_EQ(outcome_text(open_manager_through(memo, "registry", placed.id)),
            "Manager storage requires an absolute path");
}

// A rewrite that keeps the inode, the size and the modification time is still seen: the memo
// compares bytes.
TEST(ManagerLoadMemo, ARewriteThatKeepsSizeAndTimesIsSeen) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  ManagerLoadMemo memo;
  auto before = open_manager_through(memo, placed.registry_root, placed.id);
  ASSERT_TRUE(before) << outcome_text(before);
  const WorkspaceSnapshot renamed = renamed_in_place(placed.record);
  // The helper keeps what a cheap check of file details would look at, so a memo that trusted size
  // and time would return the old name here.
  rewrite_record_unnoticed(manager_record_path(placed.workspace), renamed);
  auto after = open_manager_through(memo, placed.registry_root, placed.id);
  ASSERT_TRUE(after) << outcome_text(after);
  EXPECT_EQ(after->snapshot->settings.name, renamed.settings.name);
  // The earlier result still shows the old name. A reload must build a new snapshot and leave the
  // shared one alone, since other holders may still be reading it.
  EXPECT_NE(after->snapshot->settings.name, before->snapshot->settings.name);
}

// A registry entry of the older form holds the record itself; its memo is the entry's.
TEST(ManagerLoadMemo, OlderFormEntriesAreTheirOwnRecord) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  const auto entry = registry_entry_path(placed.anchor.location);
  // Writing the record over the registry entry turns the placed Manager into the older form. The
  // workspace still has its own record, and the record_path check below shows that the entry is
  // the one used.
  ASSERT_TRUE(write_manager_record(entry, placed.record, WriteMode::replace));
  ManagerLoadMemo memo;
  auto first = open_manager_through(memo, placed.registry_root, placed.id);
  auto second = open_manager_through(memo, placed.registry_root, placed.id);
  ASSERT_TRUE(first) << outcome_text(first);
  ASSERT_TRUE(second) << outcome_text(second);
  EXPECT_EQ(first->snapshot, second->snapshot);
  EXPECT_EQ(second->record_path, entry);
  // The older form has no registration to report, so anchor is null and callers must test it
  // before following it.
  EXPECT_EQ(second->anchor, nullptr);
  const WorkspaceSnapshot renamed = renamed_in_place(placed.record);
  rewrite_record_unnoticed(entry, renamed);
  auto after = open_manager_through(memo, placed.registry_root, placed.id);
  ASSERT_TRUE(after) << outcome_text(after);
  EXPECT_EQ(after->snapshot->settings.name, renamed.settings.name);
}

// Whatever changes on disk between two loads, the memo's load answers what a fresh load answers.
TEST(ManagerLoadMemo, ChangesBetweenLoadsAnswerAsAFreshLoad) {
  // An empty expected text means that the wording is not pinned and the case is only compared with
  // a fresh load.
  struct Case {
    const char* name;
    std::function<void(const PlacedManager&, const std::filesystem::path& base)> change;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"record of another Manager",
       [](const PlacedManager& p, const std::filesystem::path&) {
         // The record is well formed and differs only in its id, so it is refused for not matching
         // its registration, not for its syntax.
         WorkspaceSnapshot other = p.record;
         other.id = "manager-test-2";
         ASSERT_TRUE(write_manager_record(manager_record_path(p.workspace), other, WriteMode::replace));
       },
       "invalid Manager record: " + std::string(storage_text::kDataMismatch)},
      {"registration of another place",
       [](const PlacedManager& p, const std::filesystem::path& base) {
         HomeAnchor moved = p.anchor;
         moved.location.workspace = base / "elsewhere";
         std::filesystem::remove(manager_registration_path(p.workspace));
         ASSERT_TRUE(write_manager_registration_file(manager_registration_path(p.workspace), moved));
       },
       "invalid Manager record: " + std::string(storage_text::kRegistrationChanged)},
      {"state folder redirected",
       [](const PlacedManager& p, const std::filesystem::path& base) {
         // The link leads to the same files with the same bytes. Comparing contents alone would
         // find nothing new, so the state folder itself has to be checked again on a memo load.
         const auto state = manager_state_folder(p.workspace);
         std::filesystem::rename(state, base / "copy");
         std::filesystem::create_directory_symlink(base / "copy", state);
       },
       "invalid Manager record: " + std::string(storage_text::kStateFolderUnavailable)},
      {"record removed",
       [](const PlacedManager& p, const std::filesystem::path&) {
         // A memo that answered without going to the disk would still succeed here and in the next
         // case.
         std::filesystem::remove(manager_record_path(p.workspace));
       },
       ""},
      {"registry entry removed",
       [](const PlacedManager& p, const std::filesystem::path&) {
         std::filesystem::remove(registry_entry_path(p.anchor.location));
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and memo for each case keep one change from showing in the next.
    testing_support::TempFolder folder;
    const PlacedManager placed = place_manager(folder.path());
    ManagerLoadMemo memo;
    // Fills the memo while the files are still good.
    ASSERT_TRUE(open_manager_through(memo, placed.registry_root, placed.id));
    c.change(placed, folder.path());
    const auto fresh = load_manager(placed.registry_root, placed.id);
    const auto through = open_manager_through(memo, placed.registry_root, placed.id);
    // Without this check two successful loads would also compare equal below, as both read <ok>.
    ASSERT_FALSE(through);
    EXPECT_EQ(outcome_text(through), outcome_text(fresh));
    if (!c.expected.empty()) {
      EXPECT_EQ(outcome_text(through), c.expected);
    }
  }
}

}  // namespace
}  // namespace velbrin::manager
