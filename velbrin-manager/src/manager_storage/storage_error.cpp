/*
 * Turns a ManagerStorageError into a sentence for people or into one of two result codes, one for
 * setup and one for transactions. Each conversion visits the variant with one handler per
 * alternative, so a new alternative does not compile until all three handle it. The code name
 * functions index the tables in the header by enumerator value.
 */
#include "manager_storage/storage_error.h"

#include <fmt/format.h>

#include "base/overloaded.h"

namespace velbrin::manager {

std::string storage_error_text(const ManagerStorageError& error) {
  using namespace storage_error;
  // Ledger and workspace errors delegate to their own text functions, and an I/O message passes
  // through unchanged.
  return std::visit(
      Overloaded{
          [](const InvalidPath&) { return std::string("Manager storage requires an absolute path"); },
          [](const Busy&) { return std::string("another writer holds the Manager storage lock"); },
          [](const TooLarge&) { return fmt::format("Manager record exceeds {} bytes", kManagerFileCap); },
          [](const Format& e) { return "invalid Manager record: " + e.text; },
          [](const Ledger& e) { return ledger_error_text(e.error); },
          [](const Workspace& e) { return manager_error_text(e.error); },
          [](const Io& e) { return e.error.message; },
      },
      error);
}

std::string_view setup_error_code_name(SetupErrorCode code) {
  // Busy has the value 9 and selects the tenth name, "busy"; the table must keep the enumerators'
  // order.
  return kSetupErrorCodeNames[static_cast<std::size_t>(code)];
}

std::string_view transaction_error_code_name(TransactionErrorCode code) {
  return kTransactionErrorCodeNames[static_cast<std::size_t>(code)];
}

// Keeps only the distinctions setup callers can report; a ledger error, direct or inside a
// workspace error, becomes Unavailable here.
SetupErrorCode storage_error_code(const ManagerStorageError& error) {
  using namespace storage_error;
  return std::visit(Overloaded{
                        [](const InvalidPath&) { return SetupErrorCode::InvalidInput; },
                        [](const Busy&) { return SetupErrorCode::Busy; },
                        [](const TooLarge&) { return SetupErrorCode::TooLarge; },
                        [](const Format&) { return SetupErrorCode::Unavailable; },
                        [](const Ledger&) { return SetupErrorCode::Unavailable; },
                        [](const Workspace& e) {
                          // Of the workspace errors only a stale revision has its own code,
                          // telling the caller that the configuration moved on.
                          return std::holds_alternative<manager_error::StaleRevision>(e.error)
                                     ? SetupErrorCode::StaleConfiguration
                                     : SetupErrorCode::Unavailable;
                        },
                        [](const Io& e) {
                          // A file that already exists where a new one was to be created means a
                          // competing request, not a storage failure.
                          return e.error.kind == IoErrorKind::already_exists ? SetupErrorCode::RequestConflict
                                                                             : SetupErrorCode::Unavailable;
                        },
                    },
                    error);
}

namespace {

// Shared by ledger errors that arrive directly and those nested in a workspace error, so both give
// the same code.
TransactionErrorCode ledger_code(const LedgerError& error) {
  return std::holds_alternative<ledger_error::StaleRevision>(error) ? TransactionErrorCode::StaleLedger
                                                                    : TransactionErrorCode::Conflict;
}

}  // namespace

// Differs from the setup mapping: an invalid path is Unavailable, since a transaction request has
// no matching input code, and ledger errors keep their detail.
TransactionErrorCode transaction_error_code(const ManagerStorageError& error) {
  using namespace storage_error;
  return std::visit(Overloaded{
                        [](const InvalidPath&) { return TransactionErrorCode::Unavailable; },
                        [](const Busy&) { return TransactionErrorCode::Busy; },
                        [](const TooLarge&) { return TransactionErrorCode::TooLarge; },
                        [](const Format&) { return TransactionErrorCode::Unavailable; },
                        [](const Ledger& e) { return ledger_code(e.error); },
                        [](const Workspace& e) {
                          // A stale workspace revision concerns the configuration, while a stale
                          // revision in a nested ledger error concerns the ledger; they must stay
                          // apart so the caller knows which revision to refresh.
                          if (std::holds_alternative<manager_error::StaleRevision>(e.error))
                            return TransactionErrorCode::StaleConfiguration;
                          if (const auto* ledger = std::get_if<manager_error::Ledger>(&e.error))
                            return ledger_code(ledger->error);
                          // Other workspace errors mean the change does not fit the current state,
                          // hence a conflict rather than Unavailable.
                          return TransactionErrorCode::Conflict;
                        },
                        [](const Io&) { return TransactionErrorCode::Unavailable; },
                    },
                    error);
}

}  // namespace velbrin::manager
