#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manager_records/home_anchor.h"
#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

inline constexpr std::size_t kCreationProjectLimit = 4'096;
inline constexpr std::size_t kRegistryScanEntries = 16'384;
inline constexpr std::size_t kRegistryScanManagers = 4'096;

// A validated creation request with its own ID; creation is idempotent by that ID.
struct PreparedCreation {
  std::string request_id;
  CreationRequestSummary request;
  std::optional<CatalogSnapshot> catalog;
};

struct CreationOutcome {
  std::string manager_id;
  CreationReceipt receipt;
  bool historical = false;  // the Manager existed before this call
};

expected<PreparedCreation, SetupErrorCode> prepare_manager_creation(CreationSettings settings,
                                                                    std::vector<CreationProject> projects,
                                                                    std::optional<CatalogSnapshot> catalog);

// Under the registry lock: finds an earlier creation of the same request, or claims the folder
// and writes the registration, the record and the registry entry, each only where none exists.
expected<CreationOutcome, SetupErrorCode> create_and_register_manager(
    const std::filesystem::path& registry_root, const PreparedCreation& request);

struct RegistrationResult {
  HomeAnchor anchor;
  bool created = false;
};

// Reads the folder's registration, or writes a new one for the request (never replacing one).
expected<RegistrationResult, SetupErrorCode> write_manager_registration(
    const std::filesystem::path& registry_root, const PreparedCreation& request,
    const std::filesystem::path& workspace, const std::filesystem::path& registration_path);

}  // namespace velbrin::manager
