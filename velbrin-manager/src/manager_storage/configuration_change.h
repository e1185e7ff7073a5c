#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/workspace_record.h"
#include "manager_storage/catalog_snapshot.h"

namespace velbrin::manager {

// Links more catalog projects to a Manager in one transaction under its record lock; returns the
// record as written.
expected<WorkspaceSnapshot, SetupErrorCode> update_manager_configuration(
    const std::filesystem::path& registry_root, std::string_view manager_id, std::uint64_t expected_revision,
    const std::vector<std::string>& project_ids, const CatalogSnapshot& catalog);

}  // namespace velbrin::manager
