#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/io_error.h"
#include "manager_records/home_location.h"

namespace velbrin::manager {

// Where a Manager's files lie: a registry root with one "<manager_id>.json" entry per Manager and
// "registry.lock", and in the Manager directory the state folder ".velbrin" with the
// registration, the record and their lock files.
inline constexpr std::string_view kStateFolderName = ".velbrin";
inline constexpr std::string_view kRegistrationFileName = "manager-registration.json";
inline constexpr std::string_view kRecordFileName = "manager.json";
inline constexpr std::string_view kRegistryLockTarget = "registry";
inline constexpr std::string_view kRegistryFolderName = "managers";
inline constexpr std::string_view kLockSuffix = ".lock";

// The configuration folder's "managers", or none when there is no configuration folder. Not created.
std::optional<std::filesystem::path> default_manager_registry_root();

std::filesystem::path registry_entry_path(const HomeLocation& location);
std::filesystem::path registry_entry_path(const std::filesystem::path& registry_root,
                                          std::string_view manager_id);
// The target whose lock file is the registry root's "registry.lock".
std::filesystem::path registry_lock_target(const std::filesystem::path& registry_root);
std::filesystem::path manager_state_folder(const std::filesystem::path& directory);
std::filesystem::path manager_record_path(const std::filesystem::path& directory);
std::filesystem::path manager_registration_path(const std::filesystem::path& directory);

// The one path comparison of Manager storage: the home-location path rule (component by component,
// the root alike, repeated and trailing separators and inner "." components not counted, names
// byte for byte).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The path with every link resolved, as the system names the place now.
IoResult<std::filesystem::path> canonicalize(const std::filesystem::path& path);

}  // namespace velbrin::manager
