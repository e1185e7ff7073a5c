/*
 * Imports project documents in two steps: a preview that discovers sources and saves no context
 * document, and an import that stores chosen ones as a new version. The preview carries what it
 * was based on, namely the configuration revision, context revision, catalog and discovered texts.
 * The import compares these with the present state and reads the chosen sources again before it
 * saves. Both steps open the manager first and keep it open until they return. Each version is
 * complete in itself, and the newest one supplies the defaults for the next preview.
 */
#include "manager_context/context_import.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "ledger/ledger_text.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/plan_documents.h"
#include "manager_storage/storage_paths.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

using Error = ProjectContextError;

// Compares the catalog on disk with the fingerprint taken in the snapshot; any error counts as
// changed.
bool catalog_unchanged(const CatalogSnapshot& catalog) {
  return catalog_path_matches(CreationCatalogSource{catalog.path, catalog.fingerprint}).has_value();
}

ContextResult<OpenManager> open_context_manager(const std::filesystem::path& registry_folder,
                                                std::string_view manager_id) {
  auto open = open_locked_manager(registry_folder, manager_id);
  if (!open) return fail(context_error_from_storage(open.error()));
  return std::move(*open);
}

// Matches by id, then compares every recorded property. The root index is one of them, so a
// selected folder given in another position can turn its otherwise equal sources into changed
// ones.
SourceChange change_against(const ImportVersion* newest, const SourceRecord& found) {
  if (!newest) return SourceChange::new_source;
  const auto earlier = std::ranges::find(newest->sources, found.id, &SourceRecord::id);
  if (earlier == newest->sources.end()) return SourceChange::new_source;
  const bool same = earlier->root == found.root && earlier->path == found.path &&
                    earlier->state == found.state && earlier->hash == found.hash &&
                    earlier->bytes == found.bytes;
  return same ? SourceChange::unchanged : SourceChange::changed;
}

// Sources in any state but Imported make up the last number: of five sources with three imported,
// the result reports 3 and 2.
ContextImportResult result_of(std::string_view project_id, const ImportVersion& version, bool historical) {
  const auto imported = static_cast<std::uint64_t>(
      std::ranges::count(version.sources, SourceState::Imported, &SourceRecord::state));
  return ContextImportResult{std::string(project_id), version.revision, historical, imported,
                             version.sources.size() - imported};
}

}  // namespace

std::string_view source_change_name(SourceChange change) {
  // Indexed by enumerator value, so the names must keep the order of SourceChange.
  static constexpr std::string_view kNames[] = {"new", "unchanged", "changed"};
  return kNames[static_cast<std::size_t>(change)];
}

std::vector<std::filesystem::path> previous_additional_roots(const ImportVersion* newest) {
  std::vector<std::filesystem::path> roots;
  if (!newest) return roots;
  // Starts at 1 because root 0 is the project folder, which is passed separately.
  for (std::size_t i = 1; i < newest->roots.size(); ++i) roots.push_back(newest->roots[i].path);
  return roots;
}

// Keeps the sources whose root index still means the same folder. With earlier selected folders A
// and B and now only B, both sets are dropped: index 1 now names B instead of A, and index 2 no
// longer exists.
std::vector<SourceRecord> carry_previous_sources(const ImportVersion* newest,
                                                 const std::vector<std::filesystem::path>& additional_roots) {
  std::vector<SourceRecord> carried;
  if (!newest) return carried;
  for (const SourceRecord& source : newest->sources) {
    const std::uint64_t i = source.root;
    bool kept = i == 0;
    // The recorded roots include the project and the additional ones do not, hence the offset of
    // one. A path that cannot be made absolute drops its sources instead of failing the preview.
    if (!kept && i < newest->roots.size() && i - 1 < additional_roots.size()) {
      std::error_code error;
      const auto absolute = std::filesystem::absolute(additional_roots[i - 1], error);
      kept = !error && same_path(newest->roots[i].path, absolute);
    }
    if (kept) carried.push_back(source);
  }
  return carried;
}

ContextDocument new_context_document(const Binding& binding) { return ContextDocument{binding, {}, {}}; }

ContextResult<ContextPreview> build_context_preview(
    const std::filesystem::path& registry_folder, std::string_view manager_id, std::string_view project_id,
    std::uint64_t expected_configuration_revision, const CatalogSnapshot& catalog,
    const std::optional<std::vector<std::filesystem::path>>& additional_roots,
    std::optional<bool> include_project_sources) {
  auto open = open_context_manager(registry_folder, manager_id);
  if (!open) return fail(open.error());
  if (open->snapshot.revision != expected_configuration_revision) return fail(Error::stale_configuration);
  // Checked here, before the project's path is taken from the snapshot, and again after discovery,
  // so the preview is not built on a catalog that changed while the files were read.
  if (!catalog_unchanged(catalog)) return fail(Error::catalog_changed);
  const auto project = std::ranges::find(catalog.catalog.projects, project_id, &projects::CatalogProject::id);
  if (project == catalog.catalog.projects.end()) return fail(Error::not_found);
  if (!std::holds_alternative<projects::catalog_target::Local>(project->target))
    return fail(Error::local_only);
  auto target = resolve_context_target(registry_folder, open->snapshot, project_id);
  if (!target) return fail(target.error());
  auto loaded = load_project_context(*target);
  if (!loaded) return fail(loaded.error());
  // Points into `loaded`, which must therefore stay unmoved until the preview is filled. It is
  // null for a missing document and for one without versions.
  const ImportVersion* newest =
      *loaded && !(*loaded)->versions.empty() ? &(*loaded)->versions.back() : nullptr;
  // An explicit choice wins, then that of the newest version, then true.
  const bool include = include_project_sources.value_or(newest ? newest->include_project_sources : true);
  // Not given means the folders of the newest version again; an empty list means no selected
  // folders at all.
  const std::vector<std::filesystem::path> roots =
      additional_roots.value_or(previous_additional_roots(newest));
  auto discovery =
      discover_context_sources(project->path, roots, carry_previous_sources(newest, roots), include);
  if (!discovery) return fail(discovery.error());
  if (!catalog_unchanged(catalog)) return fail(Error::catalog_changed);
  if (auto registered = open_registered_manager_directory(*open); !registered)
    return fail(context_error_from_storage(registered.error()));

  ContextPreview preview;
  preview.ticket = os::unique_id("context-preview");
  preview.project_id = std::string(project_id);
  preview.roots = discovery->roots;
  for (const DiscoveredSource& source : discovery->sources) {
    const std::string_view text = source.text ? std::string_view(*source.text) : std::string_view();
    // Only an excerpt goes into the listed source. The full text stays in `preview.discovery`,
    // from which the import takes it.
    preview.sources.push_back(
        PreviewSource{source.record, change_against(newest, source.record),
                      std::string(text.substr(0, after_characters(text, kPreviewCharacters)))});
  }
  // 0 stands for no version yet; the import computes its own number the same way, so the two can
  // be compared.
  preview.context_revision = newest ? newest->revision : 0;
  preview.limited = discovery->discovery_limited;
  preview.include_project_sources = include;
  preview.manager_record_path = open->record_path;
  preview.manager_id = std::string(manager_id);
  preview.catalog = catalog;
  // Moved only now, because the roots, sources and limit flag above are copied from it.
  preview.discovery = std::move(*discovery);
  preview.configuration_revision = open->snapshot.revision;
  return preview;
}

// Returns copies in the order requested. One unknown id fails the whole request, and a repeated id
// would be returned twice, so the import rejects repeats beforehand.
ContextResult<std::vector<DiscoveredSource>> resolve_selected_context_sources(
    const std::vector<std::string>& requested, const std::vector<DiscoveredSource>& discovered) {
  std::vector<DiscoveredSource> selected;
  selected.reserve(requested.size());
  for (const std::string& id : requested) {
    const auto found = std::ranges::find(
        discovered, id, [](const DiscoveredSource& s) -> const std::string& { return s.record.id; });
    if (found == discovered.end()) return fail(Error::invalid_request);
    selected.push_back(*found);
  }
  return selected;
}

ContextResult<ContextImportResult> import_context_sources(
    const std::filesystem::path& registry_folder, std::string_view manager_id, std::string_view project_id,
    std::string_view request_id, std::uint64_t expected_context_revision, const ContextPreview* preview,
    const std::vector<std::string>& source_ids) {
  if (!valid_transaction_identifier(request_id)) return fail(Error::invalid_request);
  auto open = open_context_manager(registry_folder, manager_id);
  if (!open) return fail(open.error());
  auto target = resolve_context_target(registry_folder, open->snapshot, project_id);
  if (!target) return fail(target.error());
  auto loaded = load_project_context(*target);
  if (!loaded) return fail(loaded.error());
  if (*loaded) {
    const auto& versions = (*loaded)->versions;
    // A repeated request gets the stored result, marked historical. This has to come before the
    // checks below, which a repeat would fail: an import expecting revision 3 stores 4, so its
    // repeat still expects 3. It also works without a preview.
    if (const auto replay = std::ranges::find(versions, request_id, &ImportVersion::request_id);
        replay != versions.end())
      return result_of(project_id, *replay, true);
  }
  if (!preview) return fail(Error::ticket_expired);
  // A preview counts only for the manager, project and record path it was made for.
  if (preview->manager_id != manager_id || preview->project_id != project_id ||
      !same_path(preview->manager_record_path, open->record_path))
    return fail(Error::scope_changed);
  if (preview->configuration_revision != open->snapshot.revision) return fail(Error::stale_configuration);
  const std::uint64_t newest =
      *loaded && !(*loaded)->versions.empty() ? (*loaded)->versions.back().revision : 0;
  // The caller, the stored document and the preview must agree, so an import made since the
  // preview is not passed over.
  if (expected_context_revision != newest || expected_context_revision != preview->context_revision)
    return fail(Error::stale_revision);
  // A set drops repeats, so a smaller set means that an id was given twice.
  if (source_ids.empty() || source_ids.size() > kImportSourceLimit ||
      std::set<std::string>(source_ids.begin(), source_ids.end()).size() != source_ids.size())
    return fail(Error::invalid_request);
  auto selected = resolve_selected_context_sources(source_ids, preview->discovery.sources);
  if (!selected) return fail(selected.error());
  std::uint64_t text_bytes = 0;
  // Counts each selected source, even if two have the same text; sources without text add nothing.
  for (const DiscoveredSource& source : *selected) text_bytes += source.text ? source.text->size() : 0;
  if (text_bytes > kImportTextBudget) return fail(Error::too_large);
  if (!catalog_unchanged(preview->catalog)) return fail(Error::catalog_changed);
  // Only the selected sources are read again; a change to another document in the preview does not
  // stop the import.
  if (auto verified = verify_context_sources(preview->discovery.roots, *selected); !verified)
    return fail(verified.error());

  const bool document_is_new = !*loaded;
  ContextDocument document = document_is_new ? new_context_document(target->binding) : std::move(**loaded);
  // Tested before anything is added, so a full document takes no new version, though repeats of
  // stored requests are still answered above.
  if (document.versions.size() >= kContextVersionLimit) return fail(Error::too_large);
  // Texts are filed by hash, so equal texts share one entry and a text known from an earlier
  // version is not added again.
  for (const DiscoveredSource& source : *selected)
    if (source.record.hash && source.text) document.contents[*source.record.hash] = *source.text;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // A time before the clock's epoch would turn into a huge number in the unsigned cast below.
  if (now.count() < 0) return fail(Error::unavailable);
  ImportVersion version{
      expected_context_revision + 1,
      std::string(request_id),
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
      preview->discovery.roots,
      {},
      preview->limited,
      preview->include_project_sources};
  for (const DiscoveredSource& source : *selected) version.sources.push_back(source.record);
  // Counted before the version is moved into the document.
  ContextImportResult result = result_of(project_id, version, false);
  document.versions.push_back(std::move(version));
  // The last check before saving. Up to here only the local document has been changed, so a
  // failure leaves the stored one as it was.
  if (!catalog_unchanged(preview->catalog)) return fail(Error::catalog_changed);
  if (auto saved = save_project_context(*target, document, document_is_new, *open); !saved)
    return fail(saved.error());
  return result;
}

}  // namespace velbrin::manager
