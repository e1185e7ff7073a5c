#include "orchestrator/setup_form.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "os/unique_id.h"

namespace velbrin::handlers {
namespace {

namespace el = app::setup_element;
namespace out = app::setup_outcome;
using app::SetupStatus;

constexpr std::array<std::string_view, 8> kErrorTexts = {
    "Save existing projects in Projects before linking them.",
    "Check the Orchestrator name, directory and selected projects.",
    "The Orchestrator directory overlaps application storage. Choose a different Orchestrator folder.",
    "Saved Orchestrator setup changed. Reload before making another change.",
    "Orchestrator setup storage is unavailable.",
    "Another writer is saving Orchestrator data. Retry the same request.",
    "Orchestrator setup exceeds the size limit.",
    "The selected Orchestrator data location changed.",
};

// Failure kinds of the storage, as numbered by manager::SetupErrorCode.
constexpr std::uint8_t kInvalidInput = 0;
constexpr std::uint8_t kOverlapsStorage = 1;
constexpr std::uint8_t kMissingProject = 5;
constexpr std::uint8_t kBusy = 9;
constexpr std::uint8_t kUnavailable = 11;

constexpr std::uint8_t kStorageUnavailableCode = 4;
constexpr std::uint8_t kAnotherWriterCode = 5;
constexpr std::uint8_t kSizeLimitCode = 6;
constexpr std::uint8_t kChangedCode = 3;

bool blocks_save(const std::optional<std::uint8_t>& error) {
  return error && (*error == kChangedCode || *error == kSizeLimitCode || *error == 7);
}

bool is_blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

bool is_absolute_directory(std::string_view text) {
  return !text.empty() && std::filesystem::path(text).is_absolute();
}

std::vector<std::string> selected_project_ids(const app::SetupFormState& form) {
  std::vector<std::string> ids;
  for (const app::SetupProject& project : form.projects)
    if (project.selected && !project.linked) ids.push_back(project.id);
  return ids;
}

app::SetupRequest new_request(const app::SetupFormState& form, app::SetupRequestKind kind) {
  return app::SetupRequest{*form.setup_target, form.setup_stamp, form.setup_generation, kind, false,
                           std::nullopt};
}

// Queues the request; it starts at once when nothing runs and the form is shown.
app::SetupOutcome queue_request(app::SetupFormState& form, app::SetupRequest request) {
  form.current_request = request;
  form.queued_request = std::move(request);
  if (form.in_flight_request || !form.open) return out::None{};
  form.in_flight_request = std::move(form.queued_request);
  form.queued_request.reset();
  return out::RunJob{*form.in_flight_request};
}

app::SetupOutcome submit_in_ready(app::SetupFormState& form, const app::SetupElement& element) {
  const bool create = !form.add_projects_mode;
  if (const auto* name = std::get_if<el::Name>(&element); name && create) {
    form.name_text = name->text;
  } else if (const auto* directory = std::get_if<el::Directory>(&element); directory && create) {
    form.directory_text = directory->text;
    form.dialog_request.reset();  // a folder dialog still open no longer applies
  } else if (std::holds_alternative<el::ChooseDirectory>(element) && create) {
    begin_setup_epoch(form);
    std::optional<app::SetupRequest> request = build_setup_directory_request(form);
    if (!request) return out::None{};
    form.dialog_request = *request;
    return out::ChooseDirectory{std::move(*request)};
  } else if (const auto* agent = std::get_if<el::Agent>(&element); agent && create) {
    if (agent->agent < app::kSetupAgentCount) form.preferred_agent = agent->agent;
  } else if (const auto* project = std::get_if<el::Project>(&element)) {
    const auto found = std::ranges::find_if(
        form.projects, [&](const app::SetupProject& p) { return p.id == project->id && !p.linked; });
    if (found != form.projects.end()) found->selected = !found->selected;
  } else if (std::holds_alternative<el::Reload>(element)) {
    begin_setup_epoch(form);
    return start_setup_load(form);
  } else if (std::holds_alternative<el::Save>(element)) {
    return build_setup_save(form);
  }
  return out::None{};
}

}  // namespace

std::string_view setup_error_text(std::uint8_t code) {
  return code < kErrorTexts.size() ? kErrorTexts[code] : std::string_view{};
}

std::uint8_t setup_error_for_failure(std::uint8_t kind) {
  switch (kind) {
    case kInvalidInput:
      return 1;
    case kOverlapsStorage:
      return 2;
    case 2:
    case 3:
      return 0;
    case kBusy:
      return kAnotherWriterCode;
    case 10:
      return kSizeLimitCode;
    case kUnavailable:
      return kStorageUnavailableCode;
    default:
      return kind <= 8 ? kChangedCode : kStorageUnavailableCode;
  }
}

void begin_setup_epoch(app::SetupFormState& form) {
  form.current_request.reset();
  form.queued_request.reset();
  form.dialog_request.reset();
  form.highlight.reset();
  if (form.setup_generation == std::numeric_limits<std::uint64_t>::max())
    form.setup_exhausted = true;
  else
    ++form.setup_generation;
}

app::SetupOutcome start_setup_load(app::SetupFormState& form) {
  if (form.setup_exhausted || !form.setup_target) return out::None{};
  form.setup_status = SetupStatus::Loading;
  form.setup_error.reset();
  return queue_request(form, new_request(form, app::SetupRequestKind::Load));
}

std::optional<app::SetupRequest> build_setup_directory_request(const app::SetupFormState& form) {
  if (form.setup_exhausted || !form.setup_target) return std::nullopt;
  return new_request(form, app::SetupRequestKind::ChooseDirectory);
}

void set_setup_highlight(app::SetupFormState& form, std::optional<app::SetupElement> element) {
  form.highlight = std::move(element);
}

app::SetupOutcome submit_setup_element(app::SetupFormState& form, std::uint64_t generation,
                                       const app::SetupElement& element) {
  if (!form.open || form.setup_exhausted || generation != form.setup_generation) return out::None{};
  if (std::holds_alternative<el::Close>(element)) {
    form.open = false;
    begin_setup_epoch(form);
    return out::Closed{};
  }
  if (std::holds_alternative<el::Retry>(element)) {
    if (form.setup_status != SetupStatus::SaveUnknown || !form.pending_save || form.in_flight_request)
      return out::None{};
    return submit_setup_save(form, true);
  }
  if (form.setup_status != SetupStatus::Ready) return out::None{};
  return submit_in_ready(form, element);
}

bool can_submit_setup(const app::SetupFormState& form) {
  if (form.setup_status != SetupStatus::Ready || form.reload_required || blocks_save(form.setup_error))
    return false;
  const bool selection = !selected_project_ids(form).empty();
  if (form.add_projects_mode) return selection && form.catalog_ready;
  if (is_blank(form.name_text) || !is_absolute_directory(form.directory_text)) return false;
  return !selection || form.catalog_ready;
}

expected<app::SetupCreation, std::uint8_t> new_creation_request(
    std::string name, std::string_view directory, std::vector<std::string> project_ids, std::uint8_t agent,
    const std::optional<manager::CreationCatalogSource>& catalog) {
  if (is_blank(name) || !is_absolute_directory(directory) || !is_valid_utf8(directory) ||
      agent >= app::kSetupAgentCount)
    return fail(kInvalidInput);
  std::set<std::string_view> seen;
  for (const std::string& id : project_ids)
    if (is_blank(id) || !seen.insert(id).second) return fail(kInvalidInput);
  if (!project_ids.empty() && !catalog) return fail(kMissingProject);
  return app::SetupCreation{os::unique_id("manager-create"),
                            manager::CreationSettings{std::move(name), std::filesystem::path(directory),
                                                      static_cast<manager::ManagerAgentKind>(agent)},
                            std::move(project_ids), catalog};
}

app::SetupOutcome build_setup_save(app::SetupFormState& form) {
  if (form.reload_required || form.setup_status != SetupStatus::Ready || blocks_save(form.setup_error))
    return out::None{};
  std::vector<std::string> selected = selected_project_ids(form);
  if (form.add_projects_mode) {
    if (selected.empty()) return out::None{};
  } else if (is_blank(form.name_text) || !is_absolute_directory(form.directory_text)) {
    return out::None{};
  }
  if ((!selected.empty() && !form.catalog_ready) || !form.setup_target) return out::None{};
  const app::SetupTarget& target = *form.setup_target;
  if (!target.manager_id) {
    auto creation = new_creation_request(form.name_text, form.directory_text, std::move(selected),
                                         form.preferred_agent, form.catalog_source);
    if (!creation) {
      form.setup_error = setup_error_for_failure(creation.error());
      return out::None{};
    }
    form.pending_save = app::SetupSave{target, std::move(*creation)};
  } else {
    if (!form.expected_revision || !form.catalog_source) return out::None{};
    form.pending_save = app::SetupSave{target, app::SetupLinks{*target.manager_id, *form.expected_revision,
                                                               std::move(selected), *form.catalog_source}};
  }
  return submit_setup_save(form, false);
}

app::SetupOutcome submit_setup_save(app::SetupFormState& form, bool retry) {
  begin_setup_epoch(form);
  if (!form.pending_save) return out::None{};
  app::SetupRequest request{
      form.pending_save->target, form.setup_stamp, form.setup_generation, app::SetupRequestKind::Save, retry,
      form.pending_save};
  form.setup_status = SetupStatus::Saving;
  form.setup_error.reset();
  return queue_request(form, std::move(request));
}

void apply_setup_loaded(app::SetupFormState& form, const app::SetupLoaded& loaded) {
  const std::set<std::string> linked(loaded.linked.begin(), loaded.linked.end());
  std::vector<std::string> selected_before;  // selected and unlinked, in list order
  for (const app::SetupProject& project : form.projects)
    if (project.selected && !project.linked) selected_before.push_back(project.id);
  const auto was_selected = [&](const std::string& id) {
    return std::ranges::find(selected_before, id) != selected_before.end();
  };

  std::vector<app::SetupProject> list;
  std::set<std::string> listed;
  const std::vector<app::SetupCatalogProject> none;
  for (const app::SetupCatalogProject& project : loaded.catalog.value_or(none)) {
    if (!listed.insert(project.id).second) continue;
    const bool is_linked = linked.contains(project.id);
    list.push_back(
        {project.id, project.name, project.location, is_linked, !is_linked && was_selected(project.id)});
  }
  bool unlisted_unlinked = false;  // a selected project the catalog dropped and no link keeps
  bool unlisted_all_linked = true;
  for (const app::SetupProject& project : form.projects) {
    if (!project.selected || project.linked || listed.contains(project.id)) continue;
    const bool is_linked = linked.contains(project.id);
    unlisted_unlinked = unlisted_unlinked || !is_linked;
    unlisted_all_linked = unlisted_all_linked && is_linked;
    listed.insert(project.id);
    list.push_back({project.id, project.name, project.location, is_linked, !is_linked});
  }
  for (const std::string& id : loaded.linked)
    if (listed.insert(id).second) list.push_back({id, id, "", true, false});

  const bool overflow = list.size() > app::kSetupProjectLimit;
  if (overflow) {
    std::erase_if(list, [&](const app::SetupProject& p) { return !p.linked && !was_selected(p.id); });
    std::ranges::sort(list, {}, &app::SetupProject::id);
    if (list.size() > app::kSetupProjectLimit) list.resize(app::kSetupProjectLimit);
  }
  form.projects = std::move(list);
  if (loaded.name) form.name_text = *loaded.name;
  if (loaded.directory) form.directory_text = *loaded.directory;
  if (loaded.agent && *loaded.agent < app::kSetupAgentCount) form.preferred_agent = *loaded.agent;
  form.expected_revision = loaded.configuration_revision;
  form.catalog_source = loaded.catalog_source;
  form.catalog_ready = loaded.catalog.has_value() && unlisted_all_linked;

  if (overflow || loaded.catalog_code == kSizeLimitCode)
    form.setup_error = kSizeLimitCode;
  else if (unlisted_unlinked)
    form.setup_error = kChangedCode;
  else
    form.setup_error = loaded.catalog_code;
  form.reload_required = form.setup_error == kSizeLimitCode || unlisted_unlinked;
}

app::SetupOutcome apply_setup_save_result(app::SetupFormState& form, const app::SetupRequest&,
                                          const app::SetupResult& result) {
  form.current_request.reset();
  if (const auto* failure = std::get_if<app::SetupFailure>(&result)) {
    if (failure->kind == kBusy || failure->kind == kUnavailable) {
      form.setup_status = SetupStatus::SaveUnknown;
      form.setup_error = failure->kind == kBusy ? kAnotherWriterCode : kStorageUnavailableCode;
      return out::None{};
    }
    form.pending_save.reset();
    form.setup_status = SetupStatus::Ready;
    form.setup_error = setup_error_for_failure(failure->kind);
    form.reload_required = failure->kind != kInvalidInput && failure->kind != kOverlapsStorage;
    return out::None{};
  }
  if (const auto* saved = std::get_if<app::SetupSaved>(&result)) {
    form.pending_save.reset();
    form.setup_status = SetupStatus::Ready;
    form.setup_error.reset();
    form.reload_required = true;
    return out::Saved{*saved};
  }
  // No answer, or an answer of the wrong kind: what happened to the save is unknown.
  form.setup_status = SetupStatus::SaveUnknown;
  form.setup_error = kStorageUnavailableCode;
  return out::None{};
}

std::vector<app::SetupElement> setup_form_targets(const app::SetupFormState& form) {
  if (form.setup_status == SetupStatus::Saving) return {};
  if (form.setup_status == SetupStatus::SaveUnknown) return {el::Close{}, el::Retry{}};
  std::vector<app::SetupElement> targets{el::Close{}};
  if (form.setup_status != SetupStatus::Ready) return targets;
  if (!form.add_projects_mode) {
    targets.push_back(el::ChooseDirectory{});
    for (std::uint8_t agent = 0; agent < app::kSetupAgentCount; ++agent) targets.push_back(el::Agent{agent});
  }
  targets.push_back(el::Reload{});
  if (form.catalog_ready)
    for (const app::SetupProject& project : form.projects)
      if (!project.linked) targets.push_back(el::Project{project.id});
  if (can_submit_setup(form)) targets.push_back(el::Save{});
  return targets;
}

}  // namespace velbrin::handlers
