/*
 * Tests the ticket that a preview hands out before anything is run. A table pins how the requested
 * agent and transport, together with the installed agent, turn into the final pair and its
 * delivery blocker. Further tests compare two tickets for the same request and go through refusals
 * caused by a missing project folder, an old ledger revision and a catalog changed on disk.
 */
#include <gtest/gtest.h>

#include "manager_execution_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
using namespace execution_testing;

TEST(ExecutionPreview, AgentTransportAndBlocker) {
  Fixture f;
  // The first three fields are input, the rest the expected ticket. In the first row no agent is
  // named, so the installed Codex is taken and native_command turns into interactive; in the
  // second the named OpenCode wins over the installed Codex and keeps native_command. With no
  // transport, the Claude Code rows get tui. A blocker does not by itself forbid preparing: the
  // editor confirmation leaves can_prepare true, not-integrated makes it false.
  const struct {
    std::optional<ManagerAgentKind> agent;
    std::optional<ExecutionTransport> transport;
    std::optional<ManagerAgentKind> installed;
    ManagerAgentKind expected_agent;
    ExecutionTransport expected_transport;
    std::string_view blocker;
    bool can_prepare;
  } cases[] = {
      {std::nullopt, ExecutionTransport::native_command, ManagerAgentKind::Codex, ManagerAgentKind::Codex,
       ExecutionTransport::interactive, kBlockerNone, true},
      {ManagerAgentKind::OpenCode, ExecutionTransport::native_command, ManagerAgentKind::Codex,
       ManagerAgentKind::OpenCode, ExecutionTransport::native_command, kBlockerNotIntegrated, false},
      {ManagerAgentKind::ClaudeCode, std::nullopt, std::nullopt, ManagerAgentKind::ClaudeCode,
       ExecutionTransport::tui, kBlockerEditorConfirmation, true},
      {std::nullopt, std::nullopt, std::nullopt, ManagerAgentKind::ClaudeCode, ExecutionTransport::tui,
       kBlockerEditorConfirmation, true},
      {ManagerAgentKind::Codex, ExecutionTransport::tui, std::nullopt, ManagerAgentKind::Codex,
       ExecutionTransport::tui, kBlockerNotIntegrated, false},
      {ManagerAgentKind::OpenCode, ExecutionTransport::interactive, std::nullopt, ManagerAgentKind::OpenCode,
       ExecutionTransport::interactive, kBlockerNotIntegrated, false},
  };
  for (const auto& c : cases) {
    auto ticket =
        execution_preview(f.scope, f.request(c.agent, c.transport), f.catalog, FakeEnvironment(c.installed));
    ASSERT_TRUE(ticket) << ticket.error();
    EXPECT_EQ(ticket->agent, c.expected_agent);
    EXPECT_EQ(ticket->transport, c.expected_transport);
    EXPECT_EQ(ticket->delivery_blocker, c.blocker);
    EXPECT_EQ(ticket->can_prepare, c.can_prepare);
  }
}

TEST(ExecutionPreview, TicketsDifferOnlyInTheirIdentifiers) {
  Fixture f;
  const FakeEnvironment environment(std::nullopt);
  auto first = execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment);
  auto second = execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->ticket, second->ticket);
  EXPECT_NE(first->request_id, second->request_id);
  EXPECT_TRUE(first->ticket.starts_with("execution-preview-"));
  EXPECT_TRUE(first->request_id.starts_with("execution-request-"));
  EXPECT_EQ(first->project_directory, second->project_directory);
  // Two parent steps lead from a record such as /w/.velbrin/manager.json to /w, the folder the
  // state directory is derived from.
  EXPECT_EQ(first->state_directory.canonical_path,
            manager_state_folder(f.scope.record_path.parent_path().parent_path()));
  EXPECT_EQ(first->task, ledger_testing::spec());
}

TEST(ExecutionPreview, Refusals) {
  const FakeEnvironment environment(std::nullopt);
  {
    Fixture f(false);
    EXPECT_EQ(
        execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment).error(),
        "execution_project_unavailable");
  }
  Fixture f;
  auto stale = f.request(std::nullopt, std::nullopt);
  stale.checks.expected_ledger_revision = 0;
  EXPECT_EQ(execution_preview(f.scope, stale, f.catalog, environment).error(), "stale_ledger");
  // The catalog snapshot in the fixture was read earlier, so rewriting the file makes the two
  // disagree. This stays last because the file is not put back.
  write_file(f.catalog.path, "version = 2\n");
  EXPECT_EQ(execution_preview(f.scope, f.request(std::nullopt, std::nullopt), f.catalog, environment).error(),
            "catalog_changed");
}

}  // namespace
}  // namespace velbrin::manager
