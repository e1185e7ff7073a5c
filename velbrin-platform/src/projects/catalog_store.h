#pragma once

// projects.toml on disk: load, and a save that refuses when the file changed since the load,
// edits the text in place, proves it reads back as the edited catalog, keeps a one-time
// backup of a version 1 file and replaces the file atomically.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "projects/catalog.h"

namespace velbrin::projects {

struct LoadedCatalog {
  ProjectCatalog catalog;
  std::string content;  // the bytes read; empty for a missing file
};

struct SavedCatalog {
  ProjectCatalog catalog;  // as read back from the written text
  bool migrated = false;   // the replaced file was version 1
};

struct CatalogEdit;
namespace catalog_edit {
struct AddHost {
  CatalogHost host;
};
struct UpdateHost {
  CatalogHost host;
};
struct RemoveHost {
  std::string id;
  bool cascade = false;
};
struct AddProject {
  CatalogProject project;
};
struct UpdateProject {
  CatalogProject project;
};
struct RemoveProject {
  std::string id;
};
struct Batch {
  std::vector<CatalogEdit> edits;
};
}  // namespace catalog_edit

struct CatalogEdit {
  std::variant<catalog_edit::AddHost, catalog_edit::UpdateHost, catalog_edit::RemoveHost,
               catalog_edit::AddProject, catalog_edit::UpdateProject, catalog_edit::RemoveProject,
               catalog_edit::Batch>
      change;
};

namespace store_error {
struct Catalog {
  CatalogError error;
  friend bool operator==(const Catalog&, const Catalog&) = default;
};
struct IoFailed {
  std::string message;
  friend bool operator==(const IoFailed&, const IoFailed&) = default;
};
struct BackupFailed {
  std::string message;
  friend bool operator==(const BackupFailed&, const BackupFailed&) = default;
};
struct Malformed {
  std::string message;
  friend bool operator==(const Malformed&, const Malformed&) = default;
};
struct ChangedOnDisk {
  friend bool operator==(const ChangedOnDisk&, const ChangedOnDisk&) = default;
};
struct NoLongerExists {
  std::string id;
  std::string kind;  // "SSH host" or "project"
  friend bool operator==(const NoLongerExists&, const NoLongerExists&) = default;
};
struct AlreadyExists {
  std::string id;
  std::string kind;
  friend bool operator==(const AlreadyExists&, const AlreadyExists&) = default;
};
struct HostInUse {
  std::string host_id;
  std::uint64_t project_count = 0;
  friend bool operator==(const HostInUse&, const HostInUse&) = default;
};
}  // namespace store_error

using CatalogStoreError =
    std::variant<store_error::Catalog, store_error::IoFailed, store_error::BackupFailed,
                 store_error::Malformed, store_error::ChangedOnDisk, store_error::NoLongerExists,
                 store_error::AlreadyExists, store_error::HostInUse>;

std::string catalog_store_error_text(const CatalogStoreError& error);

expected<LoadedCatalog, CatalogStoreError> load_project_catalog(const std::filesystem::path& path);

// Applies `edit` to the catalog in the file as it is now; nothing is written unless every
// check passed.
expected<SavedCatalog, CatalogStoreError> save_project_catalog(const std::filesystem::path& path,
                                                               const LoadedCatalog& loaded, CatalogEdit edit);

// The edit on a catalog in memory.
expected<void, CatalogStoreError> apply_catalog_edit(ProjectCatalog& catalog, CatalogEdit edit);

// The whole file; empty when it does not exist.
expected<std::string, CatalogStoreError> read_catalog_bytes(const std::filesystem::path& path);

// Writes the first backup of a version 1 file; an existing backup file is kept.
expected<void, CatalogStoreError> backup_v1_catalog(const std::filesystem::path& path,
                                                    std::string_view content);

// Rust-style decoder text for bytes that are not UTF-8, absent when they are.
std::optional<std::string> utf8_error_text(std::string_view bytes);

}  // namespace velbrin::projects
