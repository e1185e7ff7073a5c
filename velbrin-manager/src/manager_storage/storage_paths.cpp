/*
 * Builds the file locations of the registry and of a Manager's state folder, and compares or
 * canonicalizes paths. The record and registration paths both go through manager_state_folder, so
 * the layout is decided in one place. Apart from canonicalize and the lookup of the configuration
 * directory, these functions only combine names.
 */
#include "manager_storage/storage_paths.h"

#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "app_paths/app_paths.h"
#include "manager_records/home_location_eq.h"

namespace velbrin::manager {

std::optional<std::filesystem::path> default_manager_registry_root() {
  // Must run before app_paths() is read on the next line.
  ensure_app_paths();
  const auto& config = app_paths().config_dir;
  if (!config) return std::nullopt;
  return *config / kRegistryFolderName;
}

std::filesystem::path registry_entry_path(const std::filesystem::path& registry_root,
                                          std::string_view manager_id) {
  // The suffix is appended as text, so an identifier `a.b` gives `a.b.json` instead of losing `.b`
  // as an extension.
  return registry_root / (std::string(manager_id) + ".json");
}

std::filesystem::path registry_entry_path(const HomeLocation& location) {
  return registry_entry_path(location.registry_root, location.manager_id);
}

// Names what to lock, not the lock file: lock_manager_storage adds its own suffix, and the target
// need not exist.
std::filesystem::path registry_lock_target(const std::filesystem::path& registry_root) {
  return registry_root / kRegistryLockTarget;
}

std::filesystem::path manager_state_folder(const std::filesystem::path& directory) {
  return directory / kStateFolderName;
}

std::filesystem::path manager_record_path(const std::filesystem::path& directory) {
  return manager_state_folder(directory) / kRecordFileName;
}

std::filesystem::path manager_registration_path(const std::filesystem::path& directory) {
  return manager_state_folder(directory) / kRegistrationFileName;
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return same_location_path(a, b);
}

IoResult<std::filesystem::path> canonicalize(const std::filesystem::path& path) {
  // Given a null buffer, realpath allocates the result with malloc, so it must be released with
  // free. It fails if any component does not exist.
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return fail(io_error_from_errno(errno, "canonicalize " + path.string()));
  return std::filesystem::path(resolved.get());
}

}  // namespace velbrin::manager
