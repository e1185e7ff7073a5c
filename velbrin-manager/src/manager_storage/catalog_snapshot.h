#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/workspace_record.h"
#include "manager_records/creation_receipt.h"
#include "manager_storage/storage_error.h"
#include "projects/catalog.h"

namespace velbrin::manager {

inline constexpr std::uint64_t kCatalogFileCap = 4'194'304;

// projects.toml as a user saw it: canonical path, SHA-256 of its bytes, its version 2 content.
struct CatalogSnapshot {
  std::filesystem::path path;
  std::string fingerprint;
  projects::ProjectCatalog catalog;
};

expected<CatalogSnapshot, SetupErrorCode> read_project_catalog(const std::filesystem::path& path);
// The file at the source's path still is that path's file, with those very bytes.
expected<void, SetupErrorCode> catalog_path_matches(const CreationCatalogSource& source);

// The catalog as the Manager core asks about it.
class CatalogSnapshotView final : public ProjectCatalogView {
 public:
  explicit CatalogSnapshotView(const projects::ProjectCatalog& catalog) : catalog_(catalog) {}
  std::uint32_t version() const override { return catalog_.version; }
  std::optional<std::string> validation_error() const override;
  bool has_project(std::string_view project_id) const override;

 private:
  const projects::ProjectCatalog& catalog_;
};

}  // namespace velbrin::manager
