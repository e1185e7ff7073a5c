#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manager_storage/local_directory.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_location.h"

namespace velbrin::manager {

inline constexpr std::size_t kDirectoryRegistryEntries = 16'384;
inline constexpr std::size_t kDirectoryRegistryManagers = 4'096;

// The error of admitting a native launch.
namespace launch_error {
struct Storage {
  ManagerStorageError error;
};
struct Refused {
  std::string_view sentence;
};
struct Io {
  IoError error;
};
}  // namespace launch_error
using InteractiveLaunchError = std::variant<launch_error::Storage, launch_error::Refused, launch_error::Io>;

std::string interactive_launch_error_text(const InteractiveLaunchError& error);

template <class T = void>
using LaunchResult = expected<T, InteractiveLaunchError>;

// The registry root locked against other starts and creations, with the started Manager open
// under its own lock (taken in that order).
struct LockedDirectoryRegistry {
  std::optional<StorageLock> registry_lock;
  OpenManager open;
  std::filesystem::path registry_root;  // canonical
};

struct DirectoryStart {
  OpenManager open;  // still locked, its record holding the committed start
  ReceiptLocation location;
};

LaunchResult<LockedDirectoryRegistry> open_directory_registry(const std::filesystem::path& registry_root,
                                                              std::string_view manager_id);

// Admits one native Run into its local folder only when no other original Run or Manager
// session of the registry reserves that folder, and commits [BindLocalDirectory,]
// RegisterReceiptLocation, BeginNativeLaunch in one decision. The registry lock is released
// before returning; on failure the Manager's lock too.
LaunchResult<DirectoryStart> register_directory_start(LockedDirectoryRegistry registry,
                                                      const ReceiptLaunch& launch,
                                                      const LocalDirectoryClaim& claim,
                                                      const std::filesystem::path& receipt_root,
                                                      DecisionRequest decision);

}  // namespace velbrin::manager
