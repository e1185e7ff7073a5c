/*
 * Loads a Manager's record twice, first to learn which file to lock and then under that lock, and
 * hands out the second load only if both agree on path and registration. The bytes kept from the
 * first read let the second load reuse the first snapshot when the file has not changed. A
 * separate check, made on a Manager that is already open, reads the registry index entry and the
 * registration file again and compares them with the anchor held since opening.
 */
#include "manager_storage/open_manager.h"

#include "manager_records/home_location_eq.h"
#include "manager_storage/manager_file_io.h"
#include "manager_storage/manager_files.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager {

namespace {

constexpr std::string_view kDirectoryChanged = "Manager directory index or registration changed";

// Two absent anchors count as equal; an absent and a present one do not.
bool same_anchor(const std::optional<HomeAnchor>& a, const std::optional<HomeAnchor>& b) {
  return a.has_value() == b.has_value() && (!a || home_anchor_equals(*a, *b));
}

StorageResult<WorkspaceSnapshot> read_record_remembering(const std::filesystem::path& path,
                                                         std::optional<std::string>& kept) {
  auto bytes = read_manager_file_bytes(path);
  if (!bytes) return fail(std::move(bytes.error()));
  auto record = parse_manager_record(*bytes);
  // Bytes are kept only once they have parsed, so a later byte match stands for a record that was
  // accepted.
  if (record) kept = std::move(*bytes);
  return record;
}

}  // namespace

StorageResult<OpenManager> open_locked_manager(const std::filesystem::path& registry_root,
                                               std::string_view manager_id) {
  if (!registry_root.is_absolute()) return fail(ManagerStorageError(storage_error::InvalidPath{}));
  auto root = canonicalize(registry_root);
  if (!root) return storage_io(std::move(root.error()));
  // The record is a function of its file's bytes alone: when the file under the lock holds the
  // bytes the first load parsed, that load's record is taken instead of being parsed and replayed
  // again. Every other check of the second load still runs.
  std::optional<std::string> first_bytes;
  auto first = load_manager_with(*root, manager_id, [&](const std::filesystem::path& path) {
    return read_record_remembering(path, first_bytes);
  });
  if (!first) return fail(std::move(first.error()));
  // The path to lock comes out of the first load, so that load runs unlocked and the file may
  // change before the lock is held.
  auto lock = lock_manager_storage(first->record_path);
  if (!lock) return fail(std::move(lock.error()));
  auto second = load_manager_with(*root, manager_id,
                                  [&](const std::filesystem::path& path) -> StorageResult<WorkspaceSnapshot> {
                                    auto bytes = read_manager_file_bytes(path);
                                    if (!bytes) return fail(std::move(bytes.error()));
                                    // The snapshot is moved out of `first` here; after this load
                                    // only its path and anchor are still read.
                                    if (first_bytes && *bytes == *first_bytes)
                                      return std::move(first->snapshot);
                                    return parse_manager_record(*bytes);
                                  });
  if (!second) return fail(std::move(second.error()));
  if (!same_path(first->record_path, second->record_path) || !same_anchor(first->anchor, second->anchor))
    return storage_format(storage_text::kLocationChanged);
  return OpenManager{std::move(second->snapshot), std::move(second->record_path), std::move(*root),
                     std::move(second->anchor), std::move(*lock)};
}

StorageResult<> open_registered_manager_directory(const OpenManager& open) {
  // Without an anchor there is no registration to compare, so the check passes before reading a
  // file.
  if (!open.anchor) return {};
  const HomeLocation& held = open.anchor->location;
  auto root = canonicalize(held.registry_root);
  if (!root) return storage_io(std::move(root.error()));
  if (auto scope = check_manager_directory_index(held, *root, held.manager_id); !scope) return scope;
  auto index = read_manager_json_file<HomeIndex>(registry_entry_path(held), &read_home_index);
  if (!index) return fail(std::move(index.error()));
  auto registration = read_manager_registration_file(manager_registration_path(held.workspace));
  if (!registration) return fail(std::move(registration.error()));
  // Both files must name the held location, and the registration must also carry the same creation
  // receipt: a matching location with a different receipt is refused.
  if (!home_location_eq(index->manager_directory, held) || !home_location_eq(registration->location, held) ||
      !creation_receipt_equals(registration->creation, open.anchor->creation))
    return storage_format(kDirectoryChanged);
  return {};
}

}  // namespace velbrin::manager
