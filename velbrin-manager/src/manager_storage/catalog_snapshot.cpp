/*
 * Reads the project catalog into a snapshot that can later be checked against the disk. A read
 * resolves the folder, loads the file within a size cap, checks encoding and version, and hashes
 * the bytes; the later check repeats that read and compares path and hash. The view answers
 * questions from an already parsed catalog without touching the file.
 */
#include "manager_storage/catalog_snapshot.h"

#include <algorithm>

#include "base/utf8.h"
#include "manager_storage/manager_file_io.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/text_hash.h"

namespace velbrin::manager {

expected<CatalogSnapshot, SetupErrorCode> read_project_catalog(const std::filesystem::path& path) {
  // The last test turns away a root path, which is its own parent.
  if (!path.is_absolute() || !path.has_filename() || !path.has_parent_path() || path.parent_path() == path)
    return fail(SetupErrorCode::InvalidInput);
  // Just the folder is canonicalized; resolving the full path would follow a link at the file
  // itself.
  auto folder = canonicalize(path.parent_path());
  if (!folder) return fail(SetupErrorCode::CatalogUnavailable);
  CatalogSnapshot snapshot;
  snapshot.path = *folder / path.filename();
  // The file itself is never reached through a link.
  auto bytes = read_bounded_file(snapshot.path, kCatalogFileCap, storage_error::TooLarge{});
  if (!bytes) {
    return fail(std::holds_alternative<storage_error::TooLarge>(bytes.error())
                    ? SetupErrorCode::TooLarge
                    : SetupErrorCode::CatalogUnavailable);
  }
  if (!is_valid_utf8(*bytes)) return fail(SetupErrorCode::CatalogNotV2);
  auto catalog = projects::parse_project_catalog(*bytes);
  if (!catalog || catalog->version != 2) return fail(SetupErrorCode::CatalogNotV2);
  // Hashes the raw bytes and not the parsed content, so even a changed comment or space counts as
  // a new catalog.
  snapshot.fingerprint = sha256_hex(*bytes);
  snapshot.catalog = std::move(*catalog);
  return snapshot;
}

expected<void, SetupErrorCode> catalog_path_matches(const CreationCatalogSource& source) {
  auto snapshot = read_project_catalog(source.path);
  if (!snapshot) return fail(snapshot.error());
  // The path test catches a parent folder that now resolves elsewhere, even if the file there has
  // the same bytes.
  if (!same_path(snapshot->path, source.path) || snapshot->fingerprint != source.fingerprint)
    return fail(SetupErrorCode::CatalogChanged);
  return {};
}

std::optional<std::string> CatalogSnapshotView::validation_error() const {
  auto valid = projects::validate_catalog(catalog_);
  if (valid) return std::nullopt;
  return projects::catalog_error_text(valid.error());
}

bool CatalogSnapshotView::has_project(std::string_view project_id) const {
  return std::any_of(catalog_.projects.begin(), catalog_.projects.end(),
                     [&](const projects::CatalogProject& project) { return project.id == project_id; });
}

}  // namespace velbrin::manager
