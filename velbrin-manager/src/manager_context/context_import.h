#pragma once

// Previewing what a project's context import would take, and importing a selection of the
// previewed documents as a new version of the project's context store, once per request.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "manager_context/context_discovery.h"
#include "manager_context/context_store.h"
#include "manager_storage/catalog_snapshot.h"

namespace velbrin::manager {

inline constexpr std::uint64_t kImportTextBudget = 524'288;
inline constexpr std::size_t kImportSourceLimit = 64;
inline constexpr std::size_t kPreviewCharacters = 180;

enum class SourceChange { new_source, unchanged, changed };
std::string_view source_change_name(SourceChange change);  // "new", "unchanged", "changed"

struct PreviewSource {
  SourceRecord record;
  SourceChange change = SourceChange::new_source;
  std::string preview;  // the first 180 characters of the text
};

// Immutable once built; the web API keeps it in memory under its ticket.
struct ContextPreview {
  std::string ticket;
  std::string project_id;
  std::vector<SourceRoot> roots;
  std::vector<PreviewSource> sources;
  std::uint64_t context_revision = 0;
  std::uint64_t max_import_bytes = kImportTextBudget;
  bool limited = false;
  bool include_project_sources = true;
  std::filesystem::path manager_record_path;
  std::string manager_id;
  CatalogSnapshot catalog;
  SourceDiscovery discovery;
  std::uint64_t configuration_revision = 0;
};

struct ContextImportResult {
  std::string project_id;
  std::uint64_t context_revision = 0;
  bool historical = false;
  std::uint64_t imported = 0;
  std::uint64_t unavailable = 0;
  friend bool operator==(const ContextImportResult&, const ContextImportResult&) = default;
};

// The newest version's roots after the project folder.
std::vector<std::filesystem::path> previous_additional_roots(const ImportVersion* newest);
// The newest version's sources that still lie under the same roots: every project source, and a
// selected folder's sources while that folder keeps its position among the additional roots.
std::vector<SourceRecord> carry_previous_sources(const ImportVersion* newest,
                                                 const std::vector<std::filesystem::path>& additional_roots);
ContextDocument new_context_document(const Binding& binding);

ContextResult<ContextPreview> build_context_preview(
    const std::filesystem::path& registry_folder, std::string_view manager_id, std::string_view project_id,
    std::uint64_t expected_configuration_revision, const CatalogSnapshot& catalog,
    const std::optional<std::vector<std::filesystem::path>>& additional_roots,
    std::optional<bool> include_project_sources);

// Copies of the discovered sources the request names, in request order, whatever their state;
// invalid_request at the first id that names none of them.
ContextResult<std::vector<DiscoveredSource>> resolve_selected_context_sources(
    const std::vector<std::string>& requested, const std::vector<DiscoveredSource>& discovered);

// `preview` is the one held under the request's ticket, or none.
ContextResult<ContextImportResult> import_context_sources(
    const std::filesystem::path& registry_folder, std::string_view manager_id, std::string_view project_id,
    std::string_view request_id, std::uint64_t expected_context_revision, const ContextPreview* preview,
    const std::vector<std::string>& source_ids);

}  // namespace velbrin::manager
