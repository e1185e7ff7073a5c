#pragma once
// Saved Managers whose first one holds a pending inbox question, for tests that answer it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "manager_run_fixture.h"

namespace velbrin::orchestrator_web::testing_web {

// The first Manager of the fixture with a pending inbox question "m1" about task "t".
struct QuestionedManagers {
  manager::storage_testing::TwoManagers m;
  std::uint64_t sequence = 0;

  QuestionedManagers() {
    auto open = manager::open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open);
    const manager::MessageAttribution about_t{"t", 1, std::nullopt};
    auto asked = manager::commit_host_decision(
        *open, open->snapshot.revision,
        manager::DecisionRequest{"asked",
                                 "asked",
                                 open->snapshot.ledger.revision(),
                                 "a question",
                                 {manager::ledger_testing::append(
                                     manager::MessageDraft{"m1", about_t, manager::MessageDirection::Inbox,
                                                           manager::message_kind::Question{}, "which?"})}});
    EXPECT_TRUE(asked);
    sequence = open->snapshot.ledger.messages.at("m1").sequence;
  }
  // The two revisions as the members of a request.
  std::string revisions() const {
    auto open = manager::open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open);
    return R"("expected_configuration_revision":)" + std::to_string(open->snapshot.revision) +
           R"(,"expected_ledger_revision":)" + std::to_string(open->snapshot.ledger.revision());
  }
};

}  // namespace velbrin::orchestrator_web::testing_web
