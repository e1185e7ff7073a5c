#pragma once

#include <filesystem>

#include "ledger/workspace_record.h"
#include "manager_records/home_anchor.h"
#include "manager_storage/manager_file_io.h"

namespace velbrin::manager {

// manager.json: replaced under the record's storage lock, or created once at creation.
StorageResult<> write_manager_record(const std::filesystem::path& target, const WorkspaceSnapshot& record,
                                     WriteMode mode);
StorageResult<WorkspaceSnapshot> read_manager_record_file(const std::filesystem::path& path);
// A manager.json already read into memory, parsed and proven.
StorageResult<WorkspaceSnapshot> parse_manager_record(std::string_view bytes);

// manager-registration.json: created once, never replaced.
StorageResult<> write_manager_registration_file(const std::filesystem::path& target,
                                                const HomeAnchor& anchor);
StorageResult<HomeAnchor> read_manager_registration_file(const std::filesystem::path& path);

}  // namespace velbrin::manager
