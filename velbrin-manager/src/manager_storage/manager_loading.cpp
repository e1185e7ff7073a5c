/*
 * Loads a Manager by ID and proves that its files agree about identity and place. The shared
 * `load` steps drive the order, calling back into the checks here, and `FreshFiles` supplies
 * values the result owns. The public openers are thin layers over that load: one keeps the record,
 * one keeps the path that holds it, and `open_manager_view` turns failures into transaction codes.
 * None of them takes a lock, so the answer describes the files as they were when read.
 */
#include "manager_storage/manager_loading.h"

#include <sys/stat.h>

#include <cerrno>

#include "manager_records/home_location_eq.h"
#include "manager_storage/manager_file_io.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_load_steps.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

auto invalid_path() { return fail(ManagerStorageError(storage_error::InvalidPath{})); }

StorageResult<std::filesystem::path> storage_canonical(const std::filesystem::path& path) {
  auto resolved = canonicalize(path);
  if (!resolved) return storage_io(std::move(resolved.error()));
  return std::move(*resolved);
}

// Requires a real directory at its expected place. `lstat` refuses a link in the last position,
// and the canonical comparison then catches a path that resolves elsewhere.
StorageResult<> check_state_folder(const std::filesystem::path& workspace) {
  const auto folder = manager_state_folder(workspace);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    return storage_io(io_error_from_errno(errno, "inspect " + folder.string()));
  if (!S_ISDIR(info.st_mode)) return storage_format(storage_text::kStateFolderUnavailable);
  auto resolved = storage_canonical(folder);
  if (!resolved) return fail(std::move(resolved.error()));
  if (!same_path(*resolved, folder)) return storage_format(storage_text::kStateFolderUnavailable);
  return {};
}

}  // namespace

bool creation_request_summary_equals(const CreationRequestSummary& a, const CreationRequestSummary& b) {
  return a.settings.name == b.settings.name && same_path(a.settings.workspace, b.settings.workspace) &&
         a.settings.agent == b.settings.agent && a.initial_projects == b.initial_projects;
}

bool creation_receipt_equals(const CreationReceipt& a, const CreationReceipt& b) {
  // Both absent or both present is settled first; `!a.catalog` then covers the empty pair, so
  // neither optional is dereferenced when empty.
  const bool catalogs_equal = a.catalog.has_value() == b.catalog.has_value() &&
                              (!a.catalog || (same_path(a.catalog->path, b.catalog->path) &&
                                              a.catalog->fingerprint == b.catalog->fingerprint));
  return a.initial_configuration_revision == b.initial_configuration_revision &&
         a.request_id == b.request_id && creation_request_summary_equals(a.request, b.request) &&
         same_path(a.resolved_workspace, b.resolved_workspace) && catalogs_equal;
}

bool home_anchor_equals(const HomeAnchor& a, const HomeAnchor& b) {
  return home_location_eq(a.location, b.location) && creation_receipt_equals(a.creation, b.creation);
}

// The index is proved before `load` reads anything in the workspace it names: ID and registry root
// must match the request, and root and workspace must already be in canonical form. A location
// written for another root fails even when its ID matches.
StorageResult<> check_manager_directory_index(const HomeLocation& location,
                                              const std::filesystem::path& canonical_root,
                                              std::string_view manager_id) {
  if (location.version != 1 || location.manager_id != manager_id ||
      !same_path(location.registry_root, canonical_root))
    return storage_format(storage_text::kIndexScopeChanged);
  auto root_again = storage_canonical(canonical_root);
  if (!root_again) return fail(std::move(root_again.error()));
  if (!same_path(*root_again, canonical_root)) return storage_format(storage_text::kIndexScopeChanged);
  // Tested before resolving, since the meaning of a relative path would depend on the process's
  // current directory.
  if (!location.workspace.is_absolute()) return storage_format(storage_text::kIndexScopeChanged);
  auto workspace = storage_canonical(location.workspace);
  if (!workspace) return fail(std::move(workspace.error()));
  if (!same_path(*workspace, location.workspace)) return storage_format(storage_text::kIndexScopeChanged);
  return check_state_folder(location.workspace);
}

namespace load_steps {

StorageResult<std::filesystem::path> canonical_root(const std::filesystem::path& registry_root) {
  return storage_canonical(registry_root);
}

// A missing creation receipt counts as a mismatch, and testing for it first keeps the dereference
// from reaching an empty optional.
StorageResult<> check_registration_matches(const HomeAnchor& anchor, const WorkspaceSnapshot& snapshot) {
  if (snapshot.id != anchor.location.manager_id ||
      !same_path(snapshot.settings.workspace, anchor.location.workspace) || !snapshot.creation_receipt ||
      !creation_receipt_equals(*snapshot.creation_receipt, anchor.creation))
    return storage_format(storage_text::kDataMismatch);
  return {};
}

}  // namespace load_steps

// Adds the full snapshot validation that `load` leaves to the file readers, for a snapshot that
// may not have come from one.
StorageResult<> check_directory_registration(const HomeAnchor& anchor, const WorkspaceSnapshot& snapshot) {
  if (auto matches = load_steps::check_registration_matches(anchor, snapshot); !matches) return matches;
  if (auto valid = validate_workspace_snapshot(snapshot); !valid)
    return storage_workspace(std::move(valid.error()));
  return {};
}

namespace {

// Each file read and parsed afresh, the record by the caller's reader; the result owns them.
struct FreshFiles {
  using Loaded = LoadedManager;
  // Held by reference, so the reader must outlive this object; it is the parameter of
  // `load_manager_with`, which lasts for the whole load.
  const RecordFileReader& read_record;

  StorageResult<RegistryEntry> entry(const std::filesystem::path& path) {
    return read_manager_json_file<RegistryEntry>(path, &read_registry_entry);
  }
  StorageResult<HomeAnchor> registration(const std::filesystem::path& path) {
    return read_manager_registration_file(path);
  }
  StorageResult<WorkspaceSnapshot> record(const std::filesystem::path& path) { return read_record(path); }
  LoadedManager whole_record(RegistryEntry entry, std::filesystem::path path) {
    return LoadedManager{std::move(*std::get<std::unique_ptr<WorkspaceSnapshot>>(entry)), std::move(path),
                         std::nullopt};
  }
  LoadedManager current(WorkspaceSnapshot snapshot, std::filesystem::path path, HomeAnchor anchor) {
    return LoadedManager{std::move(snapshot), std::move(path), std::move(anchor)};
  }
};

}  // namespace

StorageResult<LoadedManager> load_manager(const std::filesystem::path& registry_root,
                                          std::string_view manager_id) {
  // The `std::function` made from this pointer is a temporary that lives until the call returns,
  // which is as long as `FreshFiles` refers to it.
  return load_manager_with(registry_root, manager_id, &read_manager_record_file);
}

StorageResult<LoadedManager> load_manager_with(const std::filesystem::path& registry_root,
                                               std::string_view manager_id,
                                               const RecordFileReader& read_record) {
  FreshFiles files{read_record};
  return load_steps::load(files, registry_root, manager_id);
}

StorageResult<WorkspaceSnapshot> open_manager(const std::filesystem::path& registry_root,
                                              std::string_view manager_id) {
  if (!registry_root.is_absolute()) return invalid_path();
  auto loaded = load_manager(registry_root, manager_id);
  if (!loaded) return fail(std::move(loaded.error()));
  return std::move(loaded->snapshot);
}

// Runs the complete load and returns just the path: the registry entry for a record kept in it,
// otherwise the workspace's record file.
StorageResult<std::filesystem::path> open_manager_for_update(const std::filesystem::path& registry_root,
                                                             std::string_view manager_id) {
  if (!registry_root.is_absolute()) return invalid_path();
  auto loaded = load_manager(registry_root, manager_id);
  if (!loaded) return fail(std::move(loaded.error()));
  return std::move(loaded->record_path);
}

expected<ManagerScope, TransactionErrorCode> open_manager_view(const std::filesystem::path& registry_root,
                                                               std::string_view manager_id) {
  if (!registry_root.is_absolute()) return fail(TransactionErrorCode::InvalidRequest);
  auto root = canonicalize(registry_root);
  if (!root) return fail(TransactionErrorCode::Unavailable);
  struct stat info {};
  // A root that is not a directory is reported as Unavailable here, before any Manager file is
  // read, instead of surfacing later as a storage error.
  if (::stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return fail(TransactionErrorCode::Unavailable);
  // The resolved root goes in, so the scope returned and the path found belong to the same place.
  auto record_path = open_manager_for_update(*root, manager_id);
  if (!record_path) return fail(transaction_error_code(record_path.error()));
  return ManagerScope{std::move(*root), std::string(manager_id), std::move(*record_path)};
}

}  // namespace velbrin::manager
