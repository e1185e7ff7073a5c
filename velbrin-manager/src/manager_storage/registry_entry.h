#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <variant>

#include "ledger/workspace_record.h"
#include "manager_records/home_location.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// A registry entry of the current form: where the Manager lives.
struct HomeIndex {
  HomeLocation manager_directory;
  friend bool operator==(const HomeIndex&, const HomeIndex&) = default;
};

// A registry entry: the index form, or (older registries) the whole Manager record.
using RegistryEntry = std::variant<HomeIndex, std::unique_ptr<WorkspaceSnapshot>>;

// Tries the index form, then the whole record, on one parse; only white space may follow.
manager_json::ReadResult<RegistryEntry> read_registry_entry(std::string_view bytes);
// An entry that must be of the index form.
manager_json::ReadResult<HomeIndex> read_home_index(std::string_view bytes);

// Writes the index form once; an existing entry is never replaced.
StorageResult<> write_registry_index(const std::filesystem::path& target, const HomeLocation& location);

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::HomeIndex);
}  // namespace velbrin::manager_json
