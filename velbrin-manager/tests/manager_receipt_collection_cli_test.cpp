/*
 * Runs the receipt collection command in-process and checks its exit code, standard output and
 * diagnostics together. A fixture first starts a real run, and the command is then pointed at it
 * by registry path, Manager ID and run ID. The results fall into two kinds: a target that cannot
 * be found gives code 2 and only a diagnostic, while a reached run gives a one-line JSON report
 * even if its steps failed. The last test formats a finished outcome directly, without a run.
 */
#include "manager_storage/receipt_collection_cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "manager_execution_test_support.h"

namespace velbrin::manager {
namespace {

struct Collection {
  int code = 0;
  std::string out;
  std::string err;
};

// Keeps the two streams apart, since the tests depend on which one a message was written to and
// that the other stayed empty.
Collection run_collection(const std::filesystem::path& registry, const std::string& manager_id,
                          const std::string& run_id) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = run_receipt_collection_cli(registry, manager_id, run_id, out, err);
  return {code, out.str(), err.str()};
}

TEST(ReceiptCollectionCli, AnUnavailableRegistryManagerOrRunEndsWithCodeTwoAndNoOutput) {
  execution_testing::RunFixture fixture;
  const ExecutionTicket ticket = fixture.preview();
  // The run must really exist, so that each case below has just one wrong part and the diagnostic
  // can be traced to it.
  const auto started =
      execution_run(fixture.scope, ticket.request_id, ticket, fixture.environment, fixture.handler);
  ASSERT_TRUE(started);
  const auto registry = fixture.scope.registry_root;
  struct Case {
    std::filesystem::path registry;
    std::string manager_id;
    std::string run_id;
    std::string diagnostic;
  };
  // The wrong part moves inward from registry to Manager to run, and the other arguments stay
  // valid. Each level has its own wording.
  const Case cases[] = {
      {registry / "missing", fixture.scope.manager_id, started->run.run_id,
       "collection registry is unavailable"},
      {registry, "manager-unknown", started->run.run_id, "original Manager is unavailable"},
      {registry, fixture.scope.manager_id, "run-unknown", "original Run is unavailable"},
  };
  for (const Case& c : cases) {
    const Collection result = run_collection(c.registry, c.manager_id, c.run_id);
    EXPECT_EQ(result.code, 2) << c.diagnostic;
    EXPECT_EQ(result.out, "") << c.diagnostic;
    EXPECT_EQ(result.err, "[manager-collection] " + c.diagnostic + "\n");
  }
}

TEST(ReceiptCollectionCli, ARunWithoutItsReceiptFolderReportsEveryStepInOneLine) {
  execution_testing::RunFixture fixture;
  const ExecutionTicket ticket = fixture.preview();
  const auto started =
      execution_run(fixture.scope, ticket.request_id, ticket, fixture.environment, fixture.handler);
  ASSERT_TRUE(started);
  // Reached through a link: the record scope compares the final paths.
  const auto link = fixture.folder.path() / "registry-link";
  std::filesystem::create_directory_symlink(fixture.scope.registry_root, link);
  const Collection result = run_collection(link, fixture.scope.manager_id, started->run.run_id);
  // Code 1 means that the run was found but collection failed. The report still goes to standard
  // output and the error stream stays empty, so a caller has to check the code as well as parse
  // the text.
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "");
  // Receipts, messages and notifications each carry their own error, so one failing step does not
  // hide the state of the others. `accepted` is null for receipts but 0 for messages, and the
  // identifiers are those of the run, not the linked path.
  EXPECT_EQ(result.out,
            R"({"collection_only":true,"manager_id":")" + fixture.scope.manager_id +
                R"(","messages":{"accepted":0,"audited":0,"error":"invalid_record","next_sequence":null,)"
                R"("status":"error"},"native_observations":{"reason":"no_owned_runtime","status":)"
                R"("unavailable"},"receipt_notifications":{"created":0,"error":"invalid_record",)"
                R"("existing":0,"missing_receipts":0,"status":"error"},"receipts":{"accepted":null,"error":)"
                R"("invalid_record","status":"error"},"run_id":")" +
                started->run.run_id + R"(","version":1})" + "\n");
}

TEST(ReceiptCollectionCli, ASuccessfulCollectionHoldsTwoReceiptMembersAndEveryCodeHasItsName) {
  // Unset members keep their defaults, which is why `audited` appears as 0. On success `receipts`
  // has no `error` member, whereas messages and notifications write it as null; a parser must
  // accept both forms.
  const CollectionOutcome outcome{
      .receipts = 2, .next_sequence = 4, .messages_accepted = 3, .notifications = {2, 0, 0}};
  EXPECT_EQ(
      collection_result_document("m", "r", outcome),
      R"({"collection_only":true,"manager_id":"m","messages":{"accepted":3,"audited":0,"error":null,)"
      R"("next_sequence":4,"status":"ok"},"native_observations":{"reason":"no_owned_runtime","status":)"
      R"("unavailable"},"receipt_notifications":{"created":2,"error":null,"existing":0,"missing_receipts":0,)"
      R"("status":"ok"},"receipts":{"accepted":2,"status":"ok"},"run_id":"r","version":1})");
  EXPECT_EQ(collection_error_code(storage_error::Busy{}), "busy");
  EXPECT_EQ(collection_error_code(storage_error::Workspace{}), "workspace_rejected");
}

}  // namespace
}  // namespace velbrin::manager
