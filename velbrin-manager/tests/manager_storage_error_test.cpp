/*
 * Checks how one storage error becomes a message and two separate codes, one for setup and one for
 * transactions. The code table sends each error through both mappings, so a row shows where the
 * two boundaries part: an existing file is a request conflict during setup but merely unavailable
 * in a transaction. The last test covers wire names directly from the enum values.
 */
#include <gtest/gtest.h>

#include "manager_storage/storage_error.h"

namespace velbrin::manager {
namespace {

using namespace storage_error;

// The message stays the same whatever the kind, so rows built with this differ in their kind
// alone.
ManagerStorageError io(IoErrorKind kind) { return Io{IoError{kind, "file exists"}}; }

TEST(ManagerStorageError, Texts) {
  // A stale revision lists the expected number first: {3, 5} reads as revision 5 not matching
  // expected 3. Format errors gain a prefix, while an invalid ledger passes its text through
  // unchanged.
  const struct {
    ManagerStorageError error;
    std::string text;
  } cases[] = {
      {InvalidPath{}, "Manager storage requires an absolute path"},
      {Busy{}, "another writer holds the Manager storage lock"},
      {TooLarge{}, "Manager record exceeds 16777216 bytes"},
      {Format{"invalid Manager filename"}, "invalid Manager record: invalid Manager filename"},
      {Ledger{ledger_error::StaleRevision{3, 5}}, "ledger revision 5 does not match expected 3"},
      {Ledger{ledger_error::Invalid{"task depends on itself"}}, "task depends on itself"},
      {Workspace{manager_error::StaleRevision{1, 2}},
       "Manager configuration revision 2 does not match expected 1"},
      {io(IoErrorKind::already_exists), "file exists"},
  };
  for (const auto& c : cases) EXPECT_EQ(storage_error_text(c.error), c.text);
}

TEST(ManagerStorageError, CodesAtBoundaries) {
  // Both values are used bare and again wrapped in a workspace error; the transaction code must
  // come out the same either way, stale_ledger or conflict.
  const LedgerError stale_ledger = ledger_error::StaleRevision{1, 2};
  const LedgerError invalid_ledger = ledger_error::Invalid{"no"};
  const struct {
    ManagerStorageError error;
    std::string_view setup;
    std::string_view transaction;
  } cases[] = {
      {InvalidPath{}, "invalid_input", "unavailable"},
      {Busy{}, "busy", "busy"},
      {TooLarge{}, "too_large", "too_large"},
      {Format{"x"}, "unavailable", "unavailable"},
      {Ledger{stale_ledger}, "unavailable", "stale_ledger"},
      {Ledger{invalid_ledger}, "unavailable", "conflict"},
      {Workspace{manager_error::StaleRevision{1, 2}}, "stale_configuration", "stale_configuration"},
      {Workspace{manager_error::Ledger{stale_ledger}}, "unavailable", "stale_ledger"},
      {Workspace{manager_error::Ledger{invalid_ledger}}, "unavailable", "conflict"},
      {Workspace{manager_error::Invalid{"x"}}, "unavailable", "conflict"},
      {Workspace{manager_error::MissingProject{"p"}}, "unavailable", "conflict"},
      {Workspace{manager_error::LocalNativeLaunchBudgetExceeded{1, 1, 1}}, "unavailable", "conflict"},
      {io(IoErrorKind::already_exists), "request_conflict", "unavailable"},
      {io(IoErrorKind::not_found), "unavailable", "unavailable"},
  };
  for (const auto& c : cases) {
    // The error's text is added to a failure because the codes alone would not tell which row
    // broke.
    EXPECT_EQ(setup_error_code_name(storage_error_code(c.error)), c.setup) << storage_error_text(c.error);
    EXPECT_EQ(transaction_error_code_name(transaction_error_code(c.error)), c.transaction)
        << storage_error_text(c.error);
  }
}

// Includes workspace_in_use, invalid_request and scope_changed, which no row of the table above
// produces.
TEST(ManagerStorageError, WireNamesInOrder) {
  EXPECT_EQ(setup_error_code_name(SetupErrorCode::InvalidInput), "invalid_input");
  EXPECT_EQ(setup_error_code_name(SetupErrorCode::WorkspaceInUse), "workspace_in_use");
  EXPECT_EQ(setup_error_code_name(SetupErrorCode::Unavailable), "unavailable");
  EXPECT_EQ(transaction_error_code_name(TransactionErrorCode::InvalidRequest), "invalid_request");
  EXPECT_EQ(transaction_error_code_name(TransactionErrorCode::ScopeChanged), "scope_changed");
}

}  // namespace
}  // namespace velbrin::manager
