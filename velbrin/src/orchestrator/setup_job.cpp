/*
 * Does the storage work behind the setup form and turns each result into a SetupResult. A load
 * reads the Orchestrator's record, if the target names one, and then the project catalog. A save
 * either creates an Orchestrator or links projects to one, after checking that a catalog it uses
 * is still the one the form showed. No state is kept between calls; what a retry needs to know
 * travels in the request.
 */
#include "orchestrator/setup_job.h"

#include <algorithm>

#include "manager_storage/catalog_snapshot.h"
#include "manager_storage/configuration_change.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/manager_loading.h"
#include "orchestrator/setup_form.h"

namespace velbrin::orchestrator {
namespace {

using manager::SetupErrorCode;

// Carries the storage's own failure kind, not a form code. The form translates it when the answer
// is applied.
orchestrator_setup::SetupFailure failure(SetupErrorCode code) {
  return orchestrator_setup::SetupFailure{static_cast<std::uint8_t>(code)};
}
orchestrator_setup::SetupFailure failure(const manager::ManagerStorageError& error) {
  return failure(manager::storage_error_code(error));
}

// The catalog the form saw: the file at the source's path, still with the same bytes.
expected<manager::CatalogSnapshot, SetupErrorCode> same_catalog(
    const manager::CreationCatalogSource& source) {
  // The snapshot that passed the check is handed back for the caller to use. Reading the file
  // again later could pick up a change the check did not see.
  auto snapshot = manager::read_project_catalog(source.path);
  if (!snapshot) return fail(snapshot.error());
  if (snapshot->fingerprint != source.fingerprint) return fail(SetupErrorCode::CatalogChanged);
  return std::move(*snapshot);
}

// A catalog that cannot be read does not fail the load. The reason goes into catalog_code and the
// catalog stays unset, so the form still opens with the Orchestrator's settings.
void load_catalog(const orchestrator_setup::SetupTarget& target, orchestrator_setup::SetupLoaded& loaded) {
  if (!target.catalog) {
    loaded.catalog_code = 0;
    return;
  }
  auto snapshot = manager::read_project_catalog(*target.catalog);
  if (!snapshot) {
    // Translated here, unlike a SetupFailure, because the form copies catalog_code straight into
    // its error.
    loaded.catalog_code = setup_error_for_failure(static_cast<std::uint8_t>(snapshot.error()));
    return;
  }
  // A catalog that is too large is left out whole, not shortened, and 6 is the form's size limit
  // code.
  if (snapshot->catalog.projects.size() > orchestrator_setup::kSetupProjectLimit) {
    loaded.catalog_code = 6;
    return;
  }
  std::vector<orchestrator_setup::SetupCatalogProject> projects;
  for (const projects::CatalogProject& project : snapshot->catalog.projects)
    projects.push_back({project.id, project.name, project.path});
  loaded.catalog = std::move(projects);
  // Set together with the catalog, so a form that shows catalog projects also has the source a
  // save must name.
  loaded.catalog_source = manager::CreationCatalogSource{snapshot->path, snapshot->fingerprint};
}

orchestrator_setup::SetupResult load(const orchestrator_setup::SetupTarget& target) {
  if (!target.registry.is_absolute()) return failure(SetupErrorCode::InvalidInput);
  orchestrator_setup::SetupLoaded loaded;
  // For a new Orchestrator the name, directory and agent stay unset, which tells the form to keep
  // what the user typed.
  if (target.manager_id) {
    auto record = manager::open_manager(target.registry, *target.manager_id);
    if (!record) return failure(record.error());
    loaded.name = record->settings.name;
    loaded.directory = record->settings.workspace.string();
    loaded.agent = static_cast<std::uint8_t>(record->settings.agent);
    for (const auto& [id, project] : record->projects) loaded.linked.push_back(id);
    // Comes back as expected_revision when links are saved, so a change made in between can be
    // noticed.
    loaded.configuration_revision = record->revision;
  }
  load_catalog(target, loaded);
  return loaded;
}

// Takes no retry flag: a repeated save carries the same creation, and so the same request ID.
// Without selected projects the catalog may be absent and its check is skipped.
orchestrator_setup::SetupResult create(const orchestrator_setup::SetupTarget& target,
                                       const orchestrator_setup::SetupCreation& creation) {
  std::optional<manager::CatalogSnapshot> catalog;
  if (creation.catalog) {
    auto same = same_catalog(*creation.catalog);
    if (!same) return failure(same.error());
    catalog = std::move(*same);
  }
  std::vector<manager::CreationProject> projects;
  for (const std::string& id : creation.project_ids) projects.push_back({id, std::nullopt});
  auto prepared =
      manager::prepare_manager_creation(creation.settings, std::move(projects), std::move(catalog));
  if (!prepared) return failure(prepared.error());
  prepared->request_id = creation.request_id;  // a retry is the same request
  auto created = manager::create_and_register_manager(target.registry, *prepared);
  if (!created) return failure(created.error());
  return orchestrator_setup::SetupSaved{target.registry, created->manager_id, false};
}

// A first attempt goes straight to the catalog check and the update. A retry first looks at what
// is stored: if projects A and B are both linked already, the save counts as done even though the
// revision has moved on. If B is missing and the revision differs, someone else changed the record
// and the result is StaleConfiguration.
orchestrator_setup::SetupResult link(const orchestrator_setup::SetupTarget& target,
                                     const orchestrator_setup::SetupLinks& links, bool retry) {
  const orchestrator_setup::SetupSaved saved{target.registry, links.manager_id, true};
  if (retry) {
    // The first attempt may have gone through before its answer was lost.
    auto record = manager::open_manager(target.registry, links.manager_id);
    // Reported as Unavailable whatever the cause, since the first attempt's result is still
    // unknown. The form keeps the pending save for that kind, while most others would discard it.
    if (!record) return failure(SetupErrorCode::Unavailable);
    const bool all_linked = std::ranges::all_of(
        links.project_ids, [&](const std::string& id) { return record->projects.contains(id); });
    if (all_linked) return saved;
    if (record->revision != links.expected_revision) return failure(SetupErrorCode::StaleConfiguration);
  }
  // Comes after the retry test, so a catalog changed since then does not make a finished save look
  // failed.
  auto catalog = same_catalog(links.catalog);
  if (!catalog) return failure(catalog.error());
  auto updated = manager::update_manager_configuration(target.registry, links.manager_id,
                                                       links.expected_revision, links.project_ids, *catalog);
  if (!updated) return failure(updated.error());
  return saved;
}

orchestrator_setup::SetupResult save(const orchestrator_setup::SetupRequest& request) {
  if (!request.save) return failure(SetupErrorCode::InvalidInput);
  const orchestrator_setup::SetupSave& save = *request.save;
  if (const auto* creation = std::get_if<orchestrator_setup::SetupCreation>(&save.change))
    return create(save.target, *creation);
  // The change is read as links once it is known not to be a creation; just this path needs the
  // retry flag.
  return link(save.target, std::get<orchestrator_setup::SetupLinks>(save.change), request.retry);
}

}  // namespace

orchestrator_setup::SetupResult setup_job(const orchestrator_setup::SetupRequest& request) {
  switch (request.kind) {
    case orchestrator_setup::SetupRequestKind::Load:
      return load(request.target);
    case orchestrator_setup::SetupRequestKind::Save:
      return save(request);
    // The folder dialog is no storage job, so such a request is answered as invalid input.
    case orchestrator_setup::SetupRequestKind::ChooseDirectory:
      break;
  }
  return failure(SetupErrorCode::InvalidInput);
}

}  // namespace velbrin::orchestrator
