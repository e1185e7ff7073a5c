/*
 * Plain state changes on one SetupFormState, each returning an outcome for the caller to carry
 * out. A user's element enters at submit_setup_element, which drops stale or untimely ones, and
 * goes on to submit_in_ready, where it edits a field or starts a folder dialog, a load or a save.
 * Each of those three begins a new epoch first, so its request carries a fresh generation number.
 * Answers come back through apply_setup_loaded and apply_setup_save_result. The functions here
 * fill the in-flight slot but do not empty it, and a load leaves the status at Loading, so the
 * caller has to settle both.
 */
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

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;
namespace out = orchestrator_setup::setup_outcome;
using orchestrator_setup::SetupStatus;

// Indexed by the form's error code, so the order is fixed: code 3 has to stay the "setup changed"
// text and code 6 the size limit.
constexpr std::array<std::string_view, 9> kErrorTexts = {
    "Save existing projects in Projects before linking them.",
    "Check the Orchestrator name, directory and selected projects.",
    "The Orchestrator directory overlaps application storage. Choose a different Orchestrator folder.",
    "Saved Orchestrator setup changed. Reload before making another change.",
    "Orchestrator setup storage is unavailable.",
    "Another writer is saving Orchestrator data. Retry the same request.",
    "Orchestrator setup exceeds the size limit.",
    "The selected Orchestrator data location changed.",
    "The Orchestrator directory is a file, not a folder. Choose a folder.",
};

// Failure kinds of the storage, as numbered by manager::SetupErrorCode.
constexpr std::uint8_t kInvalidInput = 0;
constexpr std::uint8_t kOverlapsStorage = 1;
constexpr std::uint8_t kMissingProject = 5;
constexpr std::uint8_t kBusy = 9;
constexpr std::uint8_t kUnavailable = 11;
constexpr std::uint8_t kNotFolder = 12;

// Form codes, which index kErrorTexts. They are numbered apart from the failure kinds above: a
// busy storage is kind 9 but code 5, while kind 5 is a missing project. setup_error_for_failure
// goes from kind to code.
constexpr std::uint8_t kStorageUnavailableCode = 4;
constexpr std::uint8_t kAnotherWriterCode = 5;
constexpr std::uint8_t kSizeLimitCode = 6;
constexpr std::uint8_t kChangedCode = 3;
constexpr std::uint8_t kNotFolderCode = 8;

// These codes mean that what the form loaded can no longer be saved from, so editing a field does
// not help. Others, such as code 1 for a bad name or directory, leave Save open for another try
// with changed input.
bool blocks_save(const std::optional<std::uint8_t>& error) {
  return error && (*error == kChangedCode || *error == kSizeLimitCode || *error == 7);
}

bool is_blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

// A relative path would depend on the process's current directory, so it is refused.
bool is_absolute_directory(std::string_view text) {
  return !text.empty() && std::filesystem::path(text).is_absolute();
}

// The projects a save would add, in list order. Linked ones are left out because the Orchestrator
// already has them.
std::vector<std::string> selected_project_ids(const orchestrator_setup::SetupFormState& form) {
  std::vector<std::string> ids;
  for (const orchestrator_setup::SetupProject& project : form.projects)
    if (project.selected && !project.linked) ids.push_back(project.id);
  return ids;
}

// Needs setup_target to be set, which both callers check first. The request copies the present
// generation, so a caller that wants a new epoch has to begin it before this call.
orchestrator_setup::SetupRequest new_request(const orchestrator_setup::SetupFormState& form,
                                             orchestrator_setup::SetupRequestKind kind) {
  return orchestrator_setup::SetupRequest{
      *form.setup_target, form.setup_stamp, form.setup_generation, kind, false, std::nullopt};
}

// Queues the request; it starts at once when nothing runs and the form is shown.
orchestrator_setup::SetupOutcome queue_request(orchestrator_setup::SetupFormState& form,
                                               orchestrator_setup::SetupRequest request) {
  // current_request keeps its own copy, because the queued one is moved on into the in-flight slot
  // below.
  form.current_request = request;
  form.queued_request = std::move(request);
  // One job runs at a time. While one is in flight the new request waits in queued_request, and a
  // later one overwrites it, so just the newest is left to run.
  if (form.in_flight_request || !form.open) return out::None{};
  form.in_flight_request = std::move(form.queued_request);
  form.queued_request.reset();
  return out::RunJob{*form.in_flight_request};
}

// Name, directory, folder and agent elements need create mode. When the form adds projects they
// match no branch and fall through to None, leaving the form as it was.
orchestrator_setup::SetupOutcome submit_in_ready(orchestrator_setup::SetupFormState& form,
                                                 const orchestrator_setup::SetupElement& element) {
  const bool create = !form.add_projects_mode;
  if (const auto* name = std::get_if<el::Name>(&element); name && create) {
    form.name_text = name->text;
  } else if (const auto* directory = std::get_if<el::Directory>(&element); directory && create) {
    form.directory_text = directory->text;
    form.dialog_request.reset();  // a folder dialog still open no longer applies
  } else if (std::holds_alternative<el::ChooseDirectory>(element) && create) {
    // The new epoch comes before the request is built, so an answer to an earlier dialog carries
    // an older generation than this one.
    begin_setup_epoch(form);
    std::optional<orchestrator_setup::SetupRequest> request = build_setup_directory_request(form);
    if (!request) return out::None{};
    // The dialog has its own slot and does not pass through queue_request, so an open dialog does
    // not hold back a load or save.
    form.dialog_request = *request;
    return out::ChooseDirectory{std::move(*request)};
  } else if (const auto* agent = std::get_if<el::Agent>(&element); agent && create) {
    // The number is later cast to ManagerAgentKind, so one out of range is dropped here.
    if (agent->agent < orchestrator_setup::kSetupAgentCount) form.preferred_agent = agent->agent;
  } else if (const auto* project = std::get_if<el::Project>(&element)) {
    const auto found = std::ranges::find_if(form.projects, [&](const orchestrator_setup::SetupProject& p) {
      return p.id == project->id && !p.linked;
    });
    if (found != form.projects.end()) found->selected = !found->selected;
  } else if (std::holds_alternative<el::Reload>(element)) {
    // Reload keeps the typed name and directory and the selection; apply_setup_loaded merges them
    // with what comes back.
    begin_setup_epoch(form);
    return start_setup_load(form);
  } else if (std::holds_alternative<el::Save>(element)) {
    // No epoch begins here. submit_setup_save does that once the save is accepted, so a refused
    // Save leaves the generation, and with it the controls on screen, valid.
    return build_setup_save(form);
  }
  return out::None{};
}

}  // namespace

std::string_view setup_error_text(std::uint8_t code) {
  // An unknown code gives an empty text instead of reading past the table: 8 is the last entry, 9
  // yields nothing.
  return code < kErrorTexts.size() ? kErrorTexts[code] : std::string_view{};
}

// Kinds without a case of their own split at 8. Kind 5, a missing project, falls to the default
// and becomes code 3, "changed"; an unknown kind such as 20 becomes code 4, storage unavailable.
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
    case kNotFolder:
      return kNotFolderCode;
    default:
      return kind <= 8 ? kChangedCode : kStorageUnavailableCode;
  }
}

// Voids what was asked before by dropping the waiting requests and moving the generation on.
// in_flight_request stays, since its job is still running and the next request must wait for it,
// and pending_save stays because a retry sends it again. At the largest number the form is marked
// exhausted instead of wrapping to 0, as a repeated generation could let an old answer match.
void begin_setup_epoch(orchestrator_setup::SetupFormState& form) {
  form.current_request.reset();
  form.queued_request.reset();
  form.dialog_request.reset();
  form.highlight.reset();
  if (form.setup_generation == std::numeric_limits<std::uint64_t>::max())
    form.setup_exhausted = true;
  else
    ++form.setup_generation;
}

// Does not begin an epoch itself; Reload does so just before calling it. The status turns to
// Loading even when the request has to wait behind a running job.
orchestrator_setup::SetupOutcome start_setup_load(orchestrator_setup::SetupFormState& form) {
  if (form.setup_exhausted || !form.setup_target) return out::None{};
  form.setup_status = SetupStatus::Loading;
  form.setup_error.reset();
  return queue_request(form, new_request(form, orchestrator_setup::SetupRequestKind::Load));
}

// Changes nothing in the form. The caller has to store the request in dialog_request, or the
// answer has nothing to be matched with.
std::optional<orchestrator_setup::SetupRequest> build_setup_directory_request(
    const orchestrator_setup::SetupFormState& form) {
  if (form.setup_exhausted || !form.setup_target) return std::nullopt;
  return new_request(form, orchestrator_setup::SetupRequestKind::ChooseDirectory);
}

// The highlight lasts until it is replaced or the next epoch clears it.
void set_setup_highlight(orchestrator_setup::SetupFormState& form,
                         std::optional<orchestrator_setup::SetupElement> element) {
  form.highlight = std::move(element);
}

orchestrator_setup::SetupOutcome submit_setup_element(orchestrator_setup::SetupFormState& form,
                                                      std::uint64_t generation,
                                                      const orchestrator_setup::SetupElement& element) {
  // A control carries the generation it was drawn with. If Save is pressed at generation 7 the
  // form moves to 8, so a second press from the same drawing still says 7 and is ignored.
  if (!form.open || form.setup_exhausted || generation != form.setup_generation) return out::None{};
  // Tested before the status, so the form can be closed while it loads or the save result is
  // unknown. The epoch drops queued work, but a job already in flight goes on.
  if (std::holds_alternative<el::Close>(element)) {
    form.open = false;
    begin_setup_epoch(form);
    return out::Closed{};
  }
  if (std::holds_alternative<el::Retry>(element)) {
    // Retry needs the kept save and an idle job slot; sending it while the first attempt still
    // runs would queue the same save behind itself.
    if (form.setup_status != SetupStatus::SaveUnknown || !form.pending_save || form.in_flight_request)
      return out::None{};
    return submit_setup_save(form, true);
  }
  if (form.setup_status != SetupStatus::Ready) return out::None{};
  return submit_in_ready(form, element);
}

// A new Orchestrator may be saved with no projects and no catalog, but one selected project makes
// catalog_ready a condition. Adding projects needs both a selection and the catalog.
// build_setup_save tests this again and also checks the target, since it can be reached without
// the button.
bool can_submit_setup(const orchestrator_setup::SetupFormState& form) {
  if (form.setup_status != SetupStatus::Ready || form.reload_required || blocks_save(form.setup_error))
    return false;
  const bool selection = !selected_project_ids(form).empty();
  if (form.add_projects_mode) return selection && form.catalog_ready;
  if (is_blank(form.name_text) || !is_absolute_directory(form.directory_text)) return false;
  return !selection || form.catalog_ready;
}

// Errors are storage failure kinds, not form codes, so the caller translates them. The request ID
// is made anew on each call; a retry must therefore resend the stored save instead of calling this
// again.
expected<orchestrator_setup::SetupCreation, std::uint8_t> new_creation_request(
    std::string name, std::string_view directory, std::vector<std::string> project_ids, std::uint8_t agent,
    const std::optional<manager::CreationCatalogSource>& catalog) {
  if (is_blank(name) || !is_absolute_directory(directory) || !is_valid_utf8(directory) ||
      agent >= orchestrator_setup::kSetupAgentCount)
    return fail(kInvalidInput);
  // The set holds views into project_ids, so the vector may be moved from after this loop but not
  // before.
  std::set<std::string_view> seen;
  for (const std::string& id : project_ids)
    if (is_blank(id) || !seen.insert(id).second) return fail(kInvalidInput);
  if (!project_ids.empty() && !catalog) return fail(kMissingProject);
  return orchestrator_setup::SetupCreation{
      os::unique_id("manager-create"),
      manager::CreationSettings{std::move(name), std::filesystem::path(directory),
                                static_cast<manager::ManagerAgentKind>(agent)},
      std::move(project_ids), catalog};
}

orchestrator_setup::SetupOutcome build_setup_save(orchestrator_setup::SetupFormState& form) {
  if (form.reload_required || form.setup_status != SetupStatus::Ready || blocks_save(form.setup_error))
    return out::None{};
  std::vector<std::string> selected = selected_project_ids(form);
  if (form.add_projects_mode) {
    if (selected.empty()) return out::None{};
  } else if (is_blank(form.name_text) || !is_absolute_directory(form.directory_text)) {
    return out::None{};
  }
  if ((!selected.empty() && !form.catalog_ready) || !form.setup_target) return out::None{};
  const orchestrator_setup::SetupTarget& target = *form.setup_target;
  // The target decides what is saved: without a manager ID a new Orchestrator is created, with one
  // the projects are linked to it.
  if (!target.manager_id) {
    auto creation = new_creation_request(form.name_text, form.directory_text, std::move(selected),
                                         form.preferred_agent, form.catalog_source);
    if (!creation) {
      // The form stays Ready in the same epoch, so the user can correct the input and press Save
      // again.
      form.setup_error = setup_error_for_failure(creation.error());
      return out::None{};
    }
    form.pending_save = orchestrator_setup::SetupSave{target, std::move(*creation)};
  } else {
    // The loaded revision and catalog source go with the links, so the job can refuse the save if
    // either has changed since the load.
    if (!form.expected_revision || !form.catalog_source) return out::None{};
    form.pending_save = orchestrator_setup::SetupSave{
        target, orchestrator_setup::SetupLinks{*target.manager_id, *form.expected_revision,
                                               std::move(selected), *form.catalog_source}};
  }
  return submit_setup_save(form, false);
}

// Both the first attempt and a retry pass here. The epoch begins first, so a retry has a new
// generation but the same pending_save, request ID included. The target is taken from that save,
// which keeps a retry aimed where the first attempt went.
orchestrator_setup::SetupOutcome submit_setup_save(orchestrator_setup::SetupFormState& form, bool retry) {
  begin_setup_epoch(form);
  if (!form.pending_save) return out::None{};
  orchestrator_setup::SetupRequest request{form.pending_save->target,
                                           form.setup_stamp,
                                           form.setup_generation,
                                           orchestrator_setup::SetupRequestKind::Save,
                                           retry,
                                           form.pending_save};
  form.setup_status = SetupStatus::Saving;
  form.setup_error.reset();
  return queue_request(form, std::move(request));
}

// Rebuilds the project list in three passes: the catalog, then earlier selections it lacks, then
// links found in neither. Say A was selected and the new catalog holds B and C. If A is now
// linked, it is listed as linked and the catalog stays usable. If not, A stays listed and
// selected, catalog_ready becomes false, the error is 3 and a reload is required.
void apply_setup_loaded(orchestrator_setup::SetupFormState& form,
                        const orchestrator_setup::SetupLoaded& loaded) {
  const std::set<std::string> linked(loaded.linked.begin(), loaded.linked.end());
  std::vector<std::string> selected_before;  // selected and unlinked, in list order
  for (const orchestrator_setup::SetupProject& project : form.projects)
    if (project.selected && !project.linked) selected_before.push_back(project.id);
  const auto was_selected = [&](const std::string& id) {
    return std::ranges::find(selected_before, id) != selected_before.end();
  };

  std::vector<orchestrator_setup::SetupProject> list;
  std::set<std::string> listed;
  // Without a catalog this pass adds nothing, and the earlier selections are picked up by the next
  // one instead of being lost.
  const std::vector<orchestrator_setup::SetupCatalogProject> none;
  for (const orchestrator_setup::SetupCatalogProject& project : loaded.catalog.value_or(none)) {
    // For a repeated ID the first catalog entry wins.
    if (!listed.insert(project.id).second) continue;
    const bool is_linked = linked.contains(project.id);
    list.push_back(
        {project.id, project.name, project.location, is_linked, !is_linked && was_selected(project.id)});
  }
  bool unlisted_unlinked = false;  // a selected project the catalog dropped and no link keeps
  bool unlisted_all_linked = true;
  for (const orchestrator_setup::SetupProject& project : form.projects) {
    if (!project.selected || project.linked || listed.contains(project.id)) continue;
    const bool is_linked = linked.contains(project.id);
    unlisted_unlinked = unlisted_unlinked || !is_linked;
    unlisted_all_linked = unlisted_all_linked && is_linked;
    listed.insert(project.id);
    list.push_back({project.id, project.name, project.location, is_linked, !is_linked});
  }
  // For these just the ID is known, so it also serves as the name.
  for (const std::string& id : loaded.linked)
    if (listed.insert(id).second) list.push_back({id, id, "", true, false});

  // Over the limit, projects that are neither linked nor selected go first. Sorting by ID then
  // makes the final cut independent of the order in which the passes added entries.
  const bool overflow = list.size() > orchestrator_setup::kSetupProjectLimit;
  if (overflow) {
    std::erase_if(
        list, [&](const orchestrator_setup::SetupProject& p) { return !p.linked && !was_selected(p.id); });
    std::ranges::sort(list, {}, &orchestrator_setup::SetupProject::id);
    if (list.size() > orchestrator_setup::kSetupProjectLimit)
      list.resize(orchestrator_setup::kSetupProjectLimit);
  }
  form.projects = std::move(list);
  // A load for a new Orchestrator brings no name, directory or agent, so what the user typed
  // survives a reload.
  if (loaded.name) form.name_text = *loaded.name;
  if (loaded.directory) form.directory_text = *loaded.directory;
  if (loaded.agent && *loaded.agent < orchestrator_setup::kSetupAgentCount)
    form.preferred_agent = *loaded.agent;
  // Replaced even by an empty value, so a revision or source from an earlier load is not paired
  // with the new list.
  form.expected_revision = loaded.configuration_revision;
  form.catalog_source = loaded.catalog_source;
  form.catalog_ready = loaded.catalog.has_value() && unlisted_all_linked;

  // The size limit outranks a dropped selection, which outranks the catalog's own failure.
  if (overflow || loaded.catalog_code == kSizeLimitCode)
    form.setup_error = kSizeLimitCode;
  else if (unlisted_unlinked)
    form.setup_error = kChangedCode;
  else
    form.setup_error = loaded.catalog_code;
  // Other catalog failures do not force a reload: with code 0, no catalog, a new Orchestrator can
  // still be saved without projects.
  form.reload_required = form.setup_error == kSizeLimitCode || unlisted_unlinked;
}

orchestrator_setup::SetupOutcome apply_setup_save_result(orchestrator_setup::SetupFormState& form,
                                                         const orchestrator_setup::SetupRequest&,
                                                         const orchestrator_setup::SetupResult& result) {
  form.current_request.reset();
  if (const auto* failure = std::get_if<orchestrator_setup::SetupFailure>(&result)) {
    // With these two the save may or may not have been written. pending_save is kept so that Retry
    // can send the very same request.
    if (failure->kind == kBusy || failure->kind == kUnavailable) {
      form.setup_status = SetupStatus::SaveUnknown;
      form.setup_error = failure->kind == kBusy ? kAnotherWriterCode : kStorageUnavailableCode;
      return out::None{};
    }
    // The other kinds are definite refusals, so there is nothing to repeat and the next Save
    // builds a new request.
    form.pending_save.reset();
    form.setup_status = SetupStatus::Ready;
    form.setup_error = setup_error_for_failure(failure->kind);
    // Nothing was saved for these and the form still holds the user's own input to change.
    form.reload_required =
        failure->kind != kInvalidInput && failure->kind != kOverlapsStorage && failure->kind != kNotFolder;
    return out::None{};
  }
  if (const auto* saved = std::get_if<orchestrator_setup::SetupSaved>(&result)) {
    form.pending_save.reset();
    form.setup_status = SetupStatus::Ready;
    form.setup_error.reset();
    // The form still holds the input and revision from before the save. Requiring a reload stops a
    // second press from saving them again.
    form.reload_required = true;
    return out::Saved{*saved};
  }
  // No answer, or an answer of the wrong kind: what happened to the save is unknown.
  form.setup_status = SetupStatus::SaveUnknown;
  form.setup_error = kStorageUnavailableCode;
  return out::None{};
}

// The order follows the panel from top to bottom, with Back first. The two text fields are not in
// this list. While saving it is empty, so the keyboard has nothing to move to.
std::vector<orchestrator_setup::SetupElement> setup_form_targets(
    const orchestrator_setup::SetupFormState& form) {
  if (form.setup_status == SetupStatus::Saving) return {};
  if (form.setup_status == SetupStatus::SaveUnknown) return {el::Close{}, el::Retry{}};
  std::vector<orchestrator_setup::SetupElement> targets{el::Close{}};
  if (form.setup_status != SetupStatus::Ready) return targets;
  if (!form.add_projects_mode) {
    targets.push_back(el::ChooseDirectory{});
    for (std::uint8_t agent = 0; agent < orchestrator_setup::kSetupAgentCount; ++agent)
      targets.push_back(el::Agent{agent});
  }
  targets.push_back(el::Reload{});
  if (form.catalog_ready)
    for (const orchestrator_setup::SetupProject& project : form.projects)
      if (!project.linked) targets.push_back(el::Project{project.id});
  if (can_submit_setup(form)) targets.push_back(el::Save{});
  return targets;
}

}  // namespace velbrin::orchestrator
