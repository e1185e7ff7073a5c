#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manager_records/agent_kind.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// What a listing shows of one verified Manager.
struct ManagerSummary {
  std::string manager_id;
  std::string name;
  std::filesystem::path workspace;
  ManagerAgentKind agent = ManagerAgentKind::ClaudeCode;
  std::uint64_t revision = 0;
  std::size_t project_count = 0;
  friend bool operator==(const ManagerSummary&, const ManagerSummary&) = default;
};

struct LocatedManager {
  std::filesystem::path registry_root;
  ManagerSummary summary;
};

// The Manager living in a folder, or none when the folder holds none.
StorageResult<std::optional<LocatedManager>> locate_manager_registration(
    const std::filesystem::path& directory);

// Every Manager of a registry root, opened and verified, sorted by ID; the first failure ends it.
StorageResult<std::vector<ManagerSummary>> list_registered_managers(
    const std::filesystem::path& registry_root);

}  // namespace velbrin::manager
