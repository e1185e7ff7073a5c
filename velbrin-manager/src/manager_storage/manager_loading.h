#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/workspace_record.h"
#include "manager_records/home_anchor.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// A Manager loaded and proved consistent: its record, the file that holds it and (current form)
// its directory registration.
struct LoadedManager {
  WorkspaceSnapshot snapshot;
  std::filesystem::path record_path;
  std::optional<HomeAnchor> anchor;
};

// How long-lived readers reach the same Manager again.
struct ManagerScope {
  std::filesystem::path registry_root;  // canonical
  std::string manager_id;
  std::filesystem::path record_path;
  friend bool operator==(const ManagerScope&, const ManagerScope&) = default;
};

// Loads without a lock: registry entry, registration and record must describe the same Manager in
// the same, unmoved place.
StorageResult<LoadedManager> load_manager(const std::filesystem::path& registry_root,
                                          std::string_view manager_id);
// Reads and proves the record file (manager.json) found by the load.
using RecordFileReader = std::function<StorageResult<WorkspaceSnapshot>(const std::filesystem::path&)>;
// `load_manager` with the record file read by `read_record`; a record kept in its registry entry
// is read as the entry.
StorageResult<LoadedManager> load_manager_with(const std::filesystem::path& registry_root,
                                               std::string_view manager_id,
                                               const RecordFileReader& read_record);
StorageResult<WorkspaceSnapshot> open_manager(const std::filesystem::path& registry_root,
                                              std::string_view manager_id);
StorageResult<std::filesystem::path> open_manager_for_update(const std::filesystem::path& registry_root,
                                                             std::string_view manager_id);
expected<ManagerScope, TransactionErrorCode> open_manager_view(const std::filesystem::path& registry_root,
                                                               std::string_view manager_id);

StorageResult<> check_manager_directory_index(const HomeLocation& location,
                                              const std::filesystem::path& canonical_root,
                                              std::string_view manager_id);
StorageResult<> check_directory_registration(const HomeAnchor& anchor, const WorkspaceSnapshot& snapshot);

// Comparisons with paths compared by `same_path`.
bool creation_request_summary_equals(const CreationRequestSummary& a, const CreationRequestSummary& b);
bool creation_receipt_equals(const CreationReceipt& a, const CreationReceipt& b);
bool home_anchor_equals(const HomeAnchor& a, const HomeAnchor& b);

}  // namespace velbrin::manager
