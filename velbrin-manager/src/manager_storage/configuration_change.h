#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/workspace_record.h"
#include "manager_storage/catalog_snapshot.h"

namespace velbrin::manager {

// The links that adding `ids` makes, in request order: ids the Manager links already are left
// out (even when the catalog no longer holds them); an id the catalog lacks fails the whole list
// with MissingProject.
expected<std::vector<ConfigurationEdit>, SetupErrorCode> resolve_added_projects(
    const std::vector<std::string>& ids, const ManagerProjectMap& linked, const ProjectCatalogView& catalog);

// Links more catalog projects to a Manager in one transaction under its record lock; returns the
// record as written.
expected<WorkspaceSnapshot, SetupErrorCode> update_manager_configuration(
    const std::filesystem::path& registry_root, std::string_view manager_id, std::uint64_t expected_revision,
    const std::vector<std::string>& project_ids, const CatalogSnapshot& catalog);

}  // namespace velbrin::manager
