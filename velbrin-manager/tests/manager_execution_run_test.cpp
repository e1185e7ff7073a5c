/*
 * Follows a ticket from preview into execution_run. A first run commits one decision through the
 * handler, a repeat of the same request id is answered from the ledger, and altered or mismatched
 * tickets are refused before the handler is called. The handler's call count is what shows that
 * nothing was prepared twice or too early.
 */
#include <gtest/gtest.h>

#include "manager_execution_test_support.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
using namespace execution_testing;

TEST(ExecutionRun, CommitsOnceAndReplaysWithoutATicket) {
  RunFixture f;
  const ExecutionTicket ticket = f.preview();
  auto first = execution_run(f.scope, ticket.request_id, ticket, f.environment, f.handler);
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(first->historical);
  EXPECT_FALSE(first->delivery_attempted);
  EXPECT_EQ(first->ledger_revision, f.ledger_revision + 1);

  {
    auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
    ASSERT_TRUE(open);
    const auto& run = open->snapshot.ledger.runs.at(first->run.run_id);
    ASSERT_TRUE(run.protocol);
    auto saved = read_saved_context(run.protocol->user_input);
    ASSERT_TRUE(saved) << saved.error().text();
    EXPECT_TRUE(run.protocol->user_input.starts_with(
        R"({"transport":"interactive","format":"velbrin-task-context-v1",)"));
    EXPECT_TRUE(check_worker_input(f.scope.manager_id, f.scope.record_path, first->run, run));
    EXPECT_EQ(saved->request_id, ticket.request_id);
  }

  // No ticket is needed for a repeat: the request id alone finds the stored decision, so the
  // handler's count stays at 1.
  auto again = execution_run(f.scope, ticket.request_id, std::nullopt, f.environment, f.handler);
  ASSERT_TRUE(again) << again.error();
  EXPECT_TRUE(again->historical);
  EXPECT_EQ(again->run, first->run);
  EXPECT_EQ(again->ledger_revision, first->ledger_revision);
  EXPECT_EQ(f.handler.calls, 1);
}

TEST(ExecutionRun, TicketChecks) {
  RunFixture f;
  ExecutionTicket ticket = f.preview();
  EXPECT_EQ(f.run_error("bad id", ticket), "invalid_request");
  // An id with no stored decision needs a ticket, and the ticket must have been issued for that
  // same id: "other-id" below gives "scope_changed".
  EXPECT_EQ(f.run_error("fresh-id", std::nullopt), "execution_ticket_expired");
  EXPECT_EQ(f.run_error("other-id", ticket), "scope_changed");
  ExecutionTicket blocked = ticket;
  blocked.can_prepare = false;
  EXPECT_EQ(f.run_error(ticket.request_id, blocked), "execution_agent_unavailable");
  ExecutionTicket changed = ticket;
  // The context is built again at run time and compared with the ticket's, so a single differing
  // count is enough to refuse.
  changed.context.omitted_sources = 1;
  EXPECT_EQ(f.run_error(ticket.request_id, changed), "execution_context_changed");
  ExecutionTicket moved = ticket;
  moved.project_directory.object = UnixDirectoryObject{0, 0};
  EXPECT_EQ(f.run_error(ticket.request_id, moved), "scope_changed");
  EXPECT_EQ(f.handler.calls, 0);
}

TEST(ExecutionRun, AStoredDecisionOfAnotherShapeIsAConflict) {
  RunFixture f;
  {
    auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
    ASSERT_TRUE(open);
    // The stored key is this prefix plus the request id, so the goal saved here is what a run with
    // id "taken" finds.
    const std::string key = "manager-execution:taken";
    ASSERT_TRUE(commit_fresh_intent(
        *open, 0,
        DecisionRequest{
            key, key, open->snapshot.ledger.revision(), "goal", {change::CreateGoal{"g", "o", "a"}}}));
  }
  EXPECT_EQ(f.run_error("taken", std::nullopt), "conflict");
}

}  // namespace
}  // namespace velbrin::manager
