/*
 * Exercises opening a Manager under its record lock and committing decisions through the open
 * handle. A commit advances both the record file and the snapshot in the handle, so several can
 * follow one another without reopening. Refusals are checked on both sides: the file keeps its
 * inode and the ledger keeps its revision. The closing test lets several processes compete and
 * compares the commits they report with the final revision.
 */
#include <sys/stat.h>

#include <vector>

#include <gtest/gtest.h>

#include "manager_storage/manager_files.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/record_transactions.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// The event name determines the operation and goal ids: "e1" gives "op-e1" and "goal-e1". The
// expected ledger revision is read from the snapshot at the time of the call, so build the
// decision after the previous commit.
DecisionRequest goal_decision(const OpenManager& open, const std::string& event) {
  return DecisionRequest{event,
                         "op-" + event,
                         open.snapshot.ledger.revision(),
                         "because",
                         {change::CreateGoal{"goal-" + event, "objective", "accepted when done"}}};
}

// A changed inode shows that the file was replaced by a new one. A rewrite in place would keep the
// inode and go unnoticed here.
ino_t inode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_ino;
}

TEST(OpenLockedManager, HoldsTheRecordLockUntilDropped) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  {
    // Appending an empty component adds a trailing slash; the opened Manager must still report the
    // root without it.
    auto open = open_locked_manager(placed.registry_root / "", placed.id);
    ASSERT_TRUE(open) << error_text(open);
    EXPECT_EQ(open->registry_root, placed.registry_root);
    EXPECT_EQ(open->record_path, manager_record_path(placed.workspace));
    EXPECT_EQ(error_text(open_locked_manager(placed.registry_root, placed.id)),
              "another writer holds the Manager storage lock");
  }
  // The handle from the block above is gone, so the same Manager can be opened again.
  EXPECT_TRUE(open_locked_manager(placed.registry_root, placed.id));
  EXPECT_EQ(error_text(open_locked_manager("relative", placed.id)),
            "Manager storage requires an absolute path");
}

TEST(OpenLockedManager, ALockHeldByAnotherProcessIsBusy) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  int ready[2];
  int release[2];
  // Two pipes keep the steps in order: the child reports its attempt on ready, then blocks on
  // release so that its handle stays open during the parent's attempt.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto open = open_locked_manager(placed.registry_root, placed.id);
    char byte = open ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(error_text(open_locked_manager(placed.registry_root, placed.id)),
            "another writer holds the Manager storage lock");
  // Neither the holder nor the refused attempt writes anything into the lock file.
  EXPECT_EQ(std::filesystem::file_size(manager_state_folder(placed.workspace) / "manager.json.lock"), 0u);
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  ::waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(RecordTransaction, CommitsWritesAndReplaysWithoutWriting) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  auto open = open_locked_manager(placed.registry_root, placed.id);
  ASSERT_TRUE(open);
  const auto record_path = open->record_path;
  auto first = commit_fresh_intent(*open, 0, goal_decision(*open, "e1"));
  ASSERT_TRUE(first) << error_text(first);
  EXPECT_EQ(first->revision, 1u);
  EXPECT_EQ(open->snapshot.ledger.revision(), 1u);
  auto on_disk = read_manager_record_file(record_path);
  ASSERT_TRUE(on_disk);
  EXPECT_TRUE(workspace_snapshot_equals(*on_disk, open->snapshot));

  // The replay is found before the configuration revision is compared, and writes nothing.
  const ino_t before = inode_of(record_path);
  // This copy expects ledger revision 1 where the first expected 0, yet it still counts as a
  // replay of "e1".
  DecisionRequest again = goal_decision(*open, "e1");
  auto replay = commit_fresh_intent(*open, 99, std::move(again));
  ASSERT_TRUE(replay) << error_text(replay);
  // A replay returns the outcome of the original commit, including its revision 1.
  EXPECT_EQ(*replay, *first);
  EXPECT_EQ(inode_of(record_path), before);

  // Revision 99 is wrong here too, but the empty change list is reported, so the shape is checked
  // before the configuration revision.
  auto stale = commit_directory_start(*open, 99, DecisionRequest{"e2", "op-e2", 1, "", {}});
  EXPECT_EQ(error_text(stale), "invalid Manager record: invalid registered receipt start");
  // A new event is no replay, so this time 99 is compared with the actual revision 0 and refused.
  auto stale_revision = commit_fresh_intent(*open, 99, goal_decision(*open, "e2"));
  EXPECT_EQ(error_text(stale_revision), "Manager configuration revision 0 does not match expected 99");
  EXPECT_EQ(inode_of(record_path), before);

  // A second transaction on the same open Manager sees the first one's decision.
  auto second = commit_fresh_intent(*open, 0, goal_decision(*open, "e2"));
  ASSERT_TRUE(second) << error_text(second);
  EXPECT_EQ(second->revision, 2u);
  EXPECT_EQ(read_manager_record_file(record_path)->ledger.revision(), 2u);
}

TEST(RecordTransaction, GatesRefuseForeignScopesAndShapes) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  auto open = open_locked_manager(placed.registry_root, placed.id);
  ASSERT_TRUE(open);
  const ino_t before = inode_of(open->record_path);
  const Change goal = change::CreateGoal{"g", "o", "a"};
  const DecisionRequest goal_only{"e", "op", 0, "", {goal}};
  // This scope has the right record path but another Manager's id.
  EXPECT_EQ(error_text(commit_receipt_transaction(
                *open, ScopedDecision{open->record_path, "manager-other", goal_only})),
            "invalid Manager record: foreign native command observation");
  // Path and id are both correct here, so the refusal comes from the change: creating a goal is
  // not a native command observation.
  EXPECT_EQ(
      error_text(commit_receipt_transaction(*open, ScopedDecision{open->record_path, placed.id, goal_only})),
      "invalid Manager record: foreign native command observation");
  EXPECT_EQ(error_text(commit_receipt_transaction(
                *open, ScopedDecision{folder.path() / "elsewhere.json", placed.id, goal_only})),
            "invalid Manager record: foreign native command observation");
  // The scope names this Manager's own path and id, but the decision inside it is empty.
  EXPECT_EQ(error_text(commit_receipt_creation(*open, 0, ScopedDecision{open->record_path, placed.id, {}})),
            "invalid Manager record: receipt creation has a foreign original scope");
  // Measured against the sequence bind, register, begin, the lists in turn lack the registration,
  // lack the first two steps, swap those two, and add a goal at the end.
  for (const std::vector<Change>& changes : std::vector<std::vector<Change>>{
           {change::BindLocalDirectory{}, change::BeginNativeLaunch{}},
           {change::BeginNativeLaunch{}},
           {change::RegisterReceiptLocation{}, change::BindLocalDirectory{}, change::BeginNativeLaunch{}},
           {change::BindLocalDirectory{}, change::RegisterReceiptLocation{}, change::BeginNativeLaunch{},
            goal},
       }) {
    EXPECT_EQ(error_text(commit_directory_start(*open, 0, DecisionRequest{"e", "op", 0, "", changes})),
              "invalid Manager record: invalid registered receipt start");
  }
  // Checked once after all the refusals: none of them replaced the file or moved the ledger.
  EXPECT_EQ(inode_of(open->record_path), before);
  EXPECT_EQ(open->snapshot.ledger.revision(), 0u);
}

TEST(RecordTransaction, ARegistrationChangedAfterOpeningStopsTheWrite) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  auto open = open_locked_manager(placed.registry_root, placed.id);
  ASSERT_TRUE(open);
  const auto registration = manager_registration_path(placed.workspace);
  std::filesystem::remove(registration);
  // Differs from the registration seen at opening in the creation request id alone; the location
  // is the same.
  HomeAnchor changed = placed.anchor;
  changed.creation.request_id = "request-2";
  ASSERT_TRUE(write_manager_registration_file(registration, changed));
  const ino_t before = inode_of(open->record_path);
  // The decision itself is valid, so the registration must be compared with the disk again at
  // commit time; holding the record lock does not keep that file from changing.
  EXPECT_EQ(error_text(commit_fresh_intent(*open, 0, goal_decision(*open, "e1"))),
            "invalid Manager record: Manager directory index or registration changed");
  EXPECT_EQ(inode_of(open->record_path), before);
  // The snapshot must not run ahead of the file, or the next decision built from it would expect a
  // revision that was never written.
  EXPECT_EQ(open->snapshot.ledger.revision(), 0u);
}

TEST(RecordTransaction, AnOlderFormManagerNeedsNoRegistration) {
  testing_support::TempFolder folder;
  const auto root = std::filesystem::canonical(folder.path());
  // The full record lies directly in the registry root, under the name that an index entry has for
  // a Manager with a workspace folder.
  ASSERT_TRUE(write_manager_record(root / "manager-old1.json", record_for("/w", "manager-old1"),
                                   WriteMode::create_new));
  auto open = open_locked_manager(root, "manager-old1");
  ASSERT_TRUE(open) << error_text(open);
  // Without an anchor there is no registration to compare, and the commit below must succeed all
  // the same.
  EXPECT_FALSE(open->anchor);
  ASSERT_TRUE(commit_fresh_intent(*open, 0, goal_decision(*open, "e1")));
  EXPECT_EQ(read_manager_record_file(root / "manager-old1.json")->ledger.revision(), 1u);
}

// Writers in separate processes: each either commits with every earlier decision kept, or is
// refused as busy; no committed decision is ever lost.
TEST(RecordTransaction, RacingProcessesNeverLoseACommit) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  // Eight writers with ten rounds make at most 80 commits. A child returns its count as exit
  // status, so the count must stay well below the failure codes 100 and 101.
  constexpr int kWriters = 8;
  constexpr int kRounds = 10;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int committed = 0;
      for (int round = 0; round < kRounds; ++round) {
        // Opening anew in each round reads the latest record, and the handle keeps the lock until
        // the round ends.
        auto open = open_locked_manager(placed.registry_root, placed.id);
        if (!open) {
          if (!std::holds_alternative<storage_error::Busy>(open.error())) ::_exit(100);
          // A busy round is given up without a retry, so the total may end below 80.
          continue;
        }
        // Each writer and round has its own event, such as "w3-7". A repeated one would be
        // answered as a replay and counted without raising the revision.
        const std::string event = "w" + std::to_string(w) + "-" + std::to_string(round);
        // The lock is held from opening to commit, so no other writer can make this decision stale
        // and a failure here is a real one.
        if (!commit_fresh_intent(*open, 0, goal_decision(*open, event))) ::_exit(101);
        ++committed;
      }
      ::_exit(committed);
    }
    children.push_back(child);
  }
  int total = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LE(WEXITSTATUS(status), kRounds);
    total += WEXITSTATUS(status);
  }
  auto record = read_manager_record_file(manager_record_path(placed.workspace));
  ASSERT_TRUE(record) << error_text(record);
  // With no commits at all, the comparison below would hold as 0 equals 0 and prove nothing.
  EXPECT_GT(total, 0);
  // The ledger starts at 0 and each commit adds one, so a lost commit would leave the revision
  // below the total.
  EXPECT_EQ(record->ledger.revision(), static_cast<std::uint64_t>(total));
}

}  // namespace
}  // namespace velbrin::manager
