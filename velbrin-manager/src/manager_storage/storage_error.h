/*
 * Defines the error variant shared by Manager storage operations, and the result codes it is
 * reduced to for callers. Operations return StorageResult and build failures through the small
 * storage_ helpers; storage_error_text, storage_error_code and transaction_error_code then
 * translate them. Each code enum is paired with a name table that is indexed by enumerator value,
 * so the two must be edited together.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/io_error.h"
#include "ledger/ledger_error.h"
#include "manager_json/json_writer.h"

namespace velbrin::manager {

// The size cap of every Manager file, written or read.
inline constexpr std::uint64_t kManagerFileCap = manager_json::kManagerFileLimit;

// The error of every Manager file operation.
namespace storage_error {
// Carries nothing: its sentence is fixed and does not name the path.
struct InvalidPath {
  friend bool operator==(const InvalidPath&, const InvalidPath&) = default;
};
// Another holder has the storage lock. The lock attempt does not wait, so this comes back at once
// and a later try may succeed.
struct Busy {
  friend bool operator==(const Busy&, const Busy&) = default;
};
// Carries no size, because the error text states kManagerFileCap itself.
struct TooLarge {
  friend bool operator==(const TooLarge&, const TooLarge&) = default;
};
// One fixed sentence, or a JSON reader's message with its position.
struct Format {
  // Shown after the prefix "invalid Manager record: ", so it should read well as a continuation.
  std::string text;
  friend bool operator==(const Format&, const Format&) = default;
};
// A ledger error met directly. One can also arrive inside Workspace, so code looking for ledger
// errors must check both places.
struct Ledger {
  LedgerError error;
  friend bool operator==(const Ledger&, const Ledger&) = default;
};
// An error from the workspace layer; its own stale revision means the configuration, not the
// ledger.
struct Workspace {
  ManagerError error;
  friend bool operator==(const Workspace&, const Workspace&) = default;
};
// The message is shown as it is, so it should already say what was attempted; the kind affects
// only the setup code.
struct Io {
  IoError error;
  friend bool operator==(const Io&, const Io&) = default;
};
}  // namespace storage_error

using ManagerStorageError =
    std::variant<storage_error::InvalidPath, storage_error::Busy, storage_error::TooLarge,
                 storage_error::Format, storage_error::Ledger, storage_error::Workspace, storage_error::Io>;

// With no argument it reports success or failure only, and `return {};` means success.
template <class T = void>
using StorageResult = expected<T, ManagerStorageError>;

// The fixed sentences of `Format`.
namespace storage_text {
inline constexpr std::string_view kNotRegularEntry =
    "ledger and lock entries must be regular files, not links or directories";
inline constexpr std::string_view kNotRegularFile = "ledger is not a regular file";
inline constexpr std::string_view kFileIdentityMismatch = "Manager file identity mismatch";
inline constexpr std::string_view kIndexScopeChanged = "Manager directory index scope changed";
inline constexpr std::string_view kStateFolderUnavailable =
    "Manager state directory is unavailable or redirected";
inline constexpr std::string_view kRegistrationChanged = "Manager directory registration changed";
inline constexpr std::string_view kDataMismatch = "Manager data does not match its directory registration";
inline constexpr std::string_view kRegistrationMissing = "Manager directory registration is missing";
inline constexpr std::string_view kDirectoryMoved = "Manager directory moved or belongs to another location";
inline constexpr std::string_view kLocationChanged = "Manager location changed while locking";
inline constexpr std::string_view kInvalidFilename = "invalid Manager filename";
}  // namespace storage_text

// Copies the text, so a view of a short-lived string may be passed. The failure it returns
// converts to a StorageResult of any value type.
inline auto storage_format(std::string_view text) {
  return fail(ManagerStorageError(storage_error::Format{std::string(text)}));
}
// Takes the error by value and moves it into the variant, so a caller can hand over a temporary
// without a copy.
inline auto storage_io(IoError error) {
  return fail(ManagerStorageError(storage_error::Io{std::move(error)}));
}
inline auto storage_workspace(ManagerError error) {
  return fail(ManagerStorageError(storage_error::Workspace{std::move(error)}));
}

std::string storage_error_text(const ManagerStorageError& error);

// The result codes of creation, configuration change, catalog checks and execution previews.
enum class SetupErrorCode {
  InvalidInput,
  DirectoryOverlapsStorage,
  CatalogUnavailable,
  CatalogNotV2,
  CatalogChanged,
  MissingProject,
  WorkspaceInUse,
  RequestConflict,
  StaleConfiguration,
  Busy,
  TooLarge,
  Unavailable,
  // The Orchestrator directory, or a folder on its way, is a file: nothing was written.
  DirectoryNotFolder
};
// Names follow the enumerators' order. The length is deduced from the list, so an enumerator added
// without its name still compiles, and its lookup would run past the end.
inline constexpr std::string_view kSetupErrorCodeNames[] = {
    "invalid_input",       "directory_overlaps_storage",
    "catalog_unavailable", "catalog_not_v2",
    "catalog_changed",     "missing_project",
    "workspace_in_use",    "request_conflict",
    "stale_configuration", "busy",
    "too_large",           "unavailable",
    "directory_not_folder"};

// The result codes of opening a Manager for reading or for a transaction.
enum class TransactionErrorCode {
  InvalidRequest,
  NotFound,
  // The workspace and its ledger have separate revisions; this code refers to the first and
  // StaleLedger to the second.
  StaleConfiguration,
  StaleLedger,
  Conflict,
  Busy,
  Unavailable,
  TooLarge,
  ScopeChanged
};
// The same pairing by position: Conflict has the value 4 and finds "conflict". Inserting an
// enumerator in the middle shifts each later name.
inline constexpr std::string_view kTransactionErrorCodeNames[] = {
    "invalid_request", "not_found", "stale_configuration", "stale_ledger", "conflict", "busy",
    "unavailable",     "too_large", "scope_changed"};

std::string_view setup_error_code_name(SetupErrorCode code);
// The returned view refers to a static table and stays valid for the whole run.
std::string_view transaction_error_code_name(TransactionErrorCode code);

// Yields only InvalidInput, Busy, TooLarge, Unavailable, StaleConfiguration or RequestConflict;
// the remaining setup codes must be raised by the operations themselves.
SetupErrorCode storage_error_code(const ManagerStorageError& error);
// Never yields InvalidRequest, NotFound or ScopeChanged, which describe the request or scope
// rather than a storage failure.
TransactionErrorCode transaction_error_code(const ManagerStorageError& error);

}  // namespace velbrin::manager
