#pragma once

// The steps of a Manager load, written once for every way of holding the parsed files: `Files`
// reads each of the three files (`entry`, `registration`, `record`, each giving a value or a
// shared pointer to one) and assembles the result (`whole_record` for an older-form entry,
// `current` otherwise). Every path check runs on every load whatever `Files` keeps.

#include <filesystem>
#include <memory>
#include <string_view>
#include <variant>

#include "manager_records/home_location_eq.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/registry_entry.h"
#include "manager_storage/storage_paths.h"

namespace velbrin::manager::load_steps {

template <class T>
const T& held(const T& value) {
  return value;
}
template <class T>
const T& held(const std::shared_ptr<const T>& value) {
  return *value;
}

StorageResult<std::filesystem::path> canonical_root(const std::filesystem::path& registry_root);
// The record against its registration, without the validation its reader has made already.
StorageResult<> check_registration_matches(const HomeAnchor& anchor, const WorkspaceSnapshot& snapshot);

template <class Files>
auto load(Files& files, const std::filesystem::path& registry_root, std::string_view manager_id)
    -> StorageResult<typename Files::Loaded> {
  auto root = canonical_root(registry_root);
  if (!root) return fail(std::move(root.error()));
  const auto entry_path = registry_entry_path(*root, manager_id);
  auto entry = files.entry(entry_path);
  if (!entry) return fail(std::move(entry.error()));

  const RegistryEntry& read_entry = held(*entry);
  if (const auto* whole = std::get_if<std::unique_ptr<WorkspaceSnapshot>>(&read_entry)) {
    if ((*whole)->id != manager_id) return storage_format(storage_text::kFileIdentityMismatch);
    return files.whole_record(std::move(*entry), entry_path);
  }
  const HomeLocation& location = std::get<HomeIndex>(read_entry).manager_directory;
  if (auto index = check_manager_directory_index(location, *root, manager_id); !index)
    return fail(index.error());
  auto anchor = files.registration(manager_registration_path(location.workspace));
  if (!anchor) return fail(std::move(anchor.error()));
  if (!home_location_eq(held(*anchor).location, location))
    return storage_format(storage_text::kRegistrationChanged);
  auto record_path = manager_record_path(location.workspace);
  auto snapshot = files.record(record_path);
  if (!snapshot) return fail(std::move(snapshot.error()));
  if (auto matches = check_registration_matches(held(*anchor), held(*snapshot)); !matches)
    return fail(matches.error());
  return files.current(std::move(*snapshot), std::move(record_path), std::move(*anchor));
}

}  // namespace velbrin::manager::load_steps
