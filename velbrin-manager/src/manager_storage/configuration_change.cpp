/*
 * Adds catalog projects to an existing Manager's configuration. The request is checked first, then
 * the Manager is opened under lock, its revision and the catalog file are compared with what the
 * caller saw, and the missing links are committed together. A failure at any step before the
 * commit returns without calling it.
 */
#include "manager_storage/configuration_change.h"

#include <algorithm>
#include <set>

#include "ledger/ledger_text.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/record_transactions.h"

namespace velbrin::manager {

using Code = SetupErrorCode;

// Does not look for repeats within ids; update_manager_configuration refuses those before calling.
expected<std::vector<ConfigurationEdit>, SetupErrorCode> resolve_added_projects(
    const std::vector<std::string>& ids, const ManagerProjectMap& linked, const ProjectCatalogView& catalog) {
  std::vector<ConfigurationEdit> links;
  for (const std::string& id : ids) {
    if (linked.contains(id)) continue;
    if (!catalog.has_project(id)) return fail(Code::MissingProject);
    links.push_back(config_edit::LinkProject{id, std::nullopt});
  }
  return links;
}

expected<WorkspaceSnapshot, SetupErrorCode> update_manager_configuration(
    const std::filesystem::path& registry_root, std::string_view manager_id, std::uint64_t expected_revision,
    const std::vector<std::string>& project_ids, const CatalogSnapshot& catalog) {
  if (project_ids.empty()) return fail(Code::InvalidInput);
  if (project_ids.size() > kCreationProjectLimit) return fail(Code::TooLarge);
  // Holds views into project_ids, which outlives the set. For "a", "a" the second insert fails and
  // the request is invalid.
  std::set<std::string_view> seen;
  for (const std::string& id : project_ids)
    if (is_blank(id) || !seen.insert(id).second) return fail(Code::InvalidInput);

  auto open = open_locked_manager(registry_root, manager_id);
  if (!open) return fail(storage_error_code(open.error()));
  // Compared after the lock is taken, so the revision that passes is the one the commit starts
  // from.
  if (open->snapshot.revision != expected_revision) return fail(Code::StaleConfiguration);
  if (auto same = catalog_path_matches(CreationCatalogSource{catalog.path, catalog.fingerprint}); !same)
    return fail(same.error());
  const CatalogSnapshotView view(catalog.catalog);
  auto links = resolve_added_projects(project_ids, open->snapshot.projects, view);
  if (!links) return fail(links.error());
  // The list may be empty when the Manager links all requested ids already; it is still passed to
  // the commit.
  if (auto committed = commit_configuration_change(*open, expected_revision, *links, view); !committed)
    return fail(storage_error_code(committed.error()));
  return open->snapshot;
}

}  // namespace velbrin::manager
