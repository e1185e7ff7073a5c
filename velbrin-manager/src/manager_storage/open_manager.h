#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "ledger/workspace_record.h"
#include "manager_records/home_anchor.h"
#include "manager_storage/storage_error.h"
#include "manager_storage/storage_lock.h"

namespace velbrin::manager {

// A Manager held for transactions under the lock of its record path; dropping it releases the
// lock. Only `snapshot` changes, and only after the record file was written; it is always a record
// proven by replaying its whole ledger, so transactions replay only the decisions they add.
struct OpenManager {
  WorkspaceSnapshot snapshot;
  std::filesystem::path record_path;
  std::filesystem::path registry_root;  // canonical
  std::optional<HomeAnchor> anchor;     // none for a Manager kept in its registry entry
  StorageLock lock;
};

// Loads to learn the record path, locks it without waiting, loads again and requires the same
// record path and registration.
StorageResult<OpenManager> open_locked_manager(const std::filesystem::path& registry_root,
                                               std::string_view manager_id);

// The registry index entry and the registration, which lie outside the record lock, must still
// describe the registration held since opening.
StorageResult<> open_registered_manager_directory(const OpenManager& open);

}  // namespace velbrin::manager
