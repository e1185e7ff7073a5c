#include <gtest/gtest.h>

#include "manager_run_fixture.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

TEST(HostDecision, AReplayOfAFiledDecisionPassesTheGuardAndWritesNothing) {
  TwoManagers m;
  auto open = open_locked_manager(m.root, m.first.id);
  ASSERT_TRUE(open) << error_text(open);
  RunRequest owned = ledger_testing::request("owned", "t2", 1, "", ledger_testing::kUuidB);
  owned.location.directory = m.project.native();
  const DecisionRequest intent{"intent",
                               "intent",
                               open->snapshot.ledger.revision(),
                               "why",
                               {ledger_testing::create_task("t2"), change::PrepareOwnedLocalRun{owned}}};
  auto first = commit_fresh_intent(*open, open->snapshot.revision, intent);
  ASSERT_TRUE(first) << error_text(first);
  const std::string stored = read_file(open->record_path);
  auto replayed = commit_host_decision(*open, open->snapshot.revision, intent);
  ASSERT_TRUE(replayed) << error_text(replayed);
  EXPECT_EQ(*replayed, *first);
  EXPECT_EQ(read_file(open->record_path), stored);

  // The same changes under a new key are refused; a legacy preparation is open to ordinary callers.
  DecisionRequest again = intent;
  again.source_event = again.operation_id = "intent-2";
  again.expected_revision = open->snapshot.ledger.revision();
  EXPECT_EQ(error_text(commit_host_decision(*open, open->snapshot.revision, again)),
            "invalid Manager record: new owned local intent requires the host identity factory");
  RunRequest legacy = ledger_testing::request("legacy", "t3");
  legacy.location.directory = m.project.native();
  EXPECT_TRUE(
      commit_host_decision(*open, open->snapshot.revision,
                           DecisionRequest{"legacy",
                                           "legacy",
                                           open->snapshot.ledger.revision(),
                                           "why",
                                           {ledger_testing::create_task("t3"), change::PrepareRun{legacy}}}));
}

}  // namespace
}  // namespace velbrin::manager
