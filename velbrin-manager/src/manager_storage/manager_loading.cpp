#include "manager_storage/manager_loading.h"

#include <sys/stat.h>

#include <cerrno>

#include "manager_records/home_location_eq.h"
#include "manager_storage/manager_file_io.h"
#include "manager_storage/manager_files.h"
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

StorageResult<> check_manager_directory_index(const HomeLocation& location,
                                              const std::filesystem::path& canonical_root,
                                              std::string_view manager_id) {
  if (location.version != 1 || location.manager_id != manager_id ||
      !same_path(location.registry_root, canonical_root))
    return storage_format(storage_text::kIndexScopeChanged);
  auto root_again = storage_canonical(canonical_root);
  if (!root_again) return fail(std::move(root_again.error()));
  if (!same_path(*root_again, canonical_root)) return storage_format(storage_text::kIndexScopeChanged);
  if (!location.workspace.is_absolute()) return storage_format(storage_text::kIndexScopeChanged);
  auto workspace = storage_canonical(location.workspace);
  if (!workspace) return fail(std::move(workspace.error()));
  if (!same_path(*workspace, location.workspace)) return storage_format(storage_text::kIndexScopeChanged);
  return check_state_folder(location.workspace);
}

namespace {

StorageResult<> check_registration_matches(const HomeAnchor& anchor, const WorkspaceSnapshot& snapshot) {
  if (snapshot.id != anchor.location.manager_id ||
      !same_path(snapshot.settings.workspace, anchor.location.workspace) || !snapshot.creation_receipt ||
      !creation_receipt_equals(*snapshot.creation_receipt, anchor.creation))
    return storage_format(storage_text::kDataMismatch);
  return {};
}

}  // namespace

StorageResult<> check_directory_registration(const HomeAnchor& anchor, const WorkspaceSnapshot& snapshot) {
  if (auto matches = check_registration_matches(anchor, snapshot); !matches) return matches;
  if (auto valid = validate_workspace_snapshot(snapshot); !valid)
    return storage_workspace(std::move(valid.error()));
  return {};
}

StorageResult<LoadedManager> load_manager(const std::filesystem::path& registry_root,
                                          std::string_view manager_id) {
  return load_manager_with(registry_root, manager_id, &read_manager_record_file);
}

StorageResult<LoadedManager> load_manager_with(const std::filesystem::path& registry_root,
                                               std::string_view manager_id,
                                               const RecordFileReader& read_record) {
  auto root = storage_canonical(registry_root);
  if (!root) return fail(std::move(root.error()));
  const auto entry_path = registry_entry_path(*root, manager_id);
  auto entry = read_manager_json_file<RegistryEntry>(entry_path, &read_registry_entry);
  if (!entry) return fail(std::move(entry.error()));

  if (auto* whole = std::get_if<std::unique_ptr<WorkspaceSnapshot>>(&*entry)) {
    if ((*whole)->id != manager_id) return storage_format(storage_text::kFileIdentityMismatch);
    return LoadedManager{std::move(**whole), entry_path, std::nullopt};
  }
  const HomeLocation& location = std::get<HomeIndex>(*entry).manager_directory;
  if (auto index = check_manager_directory_index(location, *root, manager_id); !index)
    return fail(index.error());
  auto anchor = read_manager_registration_file(manager_registration_path(location.workspace));
  if (!anchor) return fail(std::move(anchor.error()));
  if (!home_location_eq(anchor->location, location))
    return storage_format(storage_text::kRegistrationChanged);
  const auto record_path = manager_record_path(location.workspace);
  auto snapshot = read_record(record_path);
  if (!snapshot) return fail(std::move(snapshot.error()));
  // The record reader has validated the record already.
  if (auto matches = check_registration_matches(*anchor, *snapshot); !matches) return fail(matches.error());
  return LoadedManager{std::move(*snapshot), record_path, std::move(*anchor)};
}

StorageResult<WorkspaceSnapshot> open_manager(const std::filesystem::path& registry_root,
                                              std::string_view manager_id) {
  if (!registry_root.is_absolute()) return invalid_path();
  auto loaded = load_manager(registry_root, manager_id);
  if (!loaded) return fail(std::move(loaded.error()));
  return std::move(loaded->snapshot);
}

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
  if (::stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return fail(TransactionErrorCode::Unavailable);
  auto record_path = open_manager_for_update(*root, manager_id);
  if (!record_path) return fail(transaction_error_code(record_path.error()));
  return ManagerScope{std::move(*root), std::string(manager_id), std::move(*record_path)};
}

}  // namespace velbrin::manager
