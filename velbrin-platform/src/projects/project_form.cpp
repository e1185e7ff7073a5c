/*
 * Holds the logic behind the form that adds or edits a project, without drawing it or saving
 * anything. The form is filled for a new or an existing project, changed through setters that also
 * clear outdated state, and finally turned into a CatalogProject by validate_project_form. Folder
 * browsing is a request and an answer joined by a number: begin_project_folder_browse records it,
 * and apply_project_folder_listing accepts only the answer that carries it.
 */
#include "projects/project_form.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "project_view/display_text.h"
#include "projects/text_rules.h"

namespace velbrin::projects {
namespace {

// The root '/' becomes empty, which lets join_remote_path add its own slash.
std::string_view without_trailing_slashes(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  return path;
}

// The other project of a location clash: the one that is not the candidate.
std::string clashing_project_name(const catalog_error::DuplicateLocation& clash,
                                  std::string_view candidate_id, const ProjectCatalog& catalog) {
  // The candidate can be on either side: validate_catalog puts the earlier project first, and an
  // edited project keeps its place in the list.
  const std::string& other = clash.first == candidate_id ? clash.second : clash.first;
  const auto found = std::ranges::find(catalog.projects, other, &CatalogProject::id);
  return found == catalog.projects.end() ? other : found->name;
}

}  // namespace

std::string project_target_label(const CatalogTarget& target, const std::vector<CatalogHost>& hosts) {
  if (const auto* wsl = std::get_if<catalog_target::Wsl>(&target)) return "WSL · " + wsl->distro;
  if (const auto* ssh = std::get_if<catalog_target::Ssh>(&target)) {
    // A host that is not in the list is shown by its id, so the label still says where the project
    // points.
    const auto host = std::ranges::find(hosts, ssh->host_id, &CatalogHost::id);
    return "SSH · " + (host == hosts.end() ? ssh->host_id : host->name);
  }
  return "Local";
}

ProjectForm project_form_for_project(const CatalogProject& project, const std::vector<CatalogHost>& hosts,
                                     LoadedCatalog snapshot) {
  ProjectForm form;
  form.target = project.target;
  form.project_id = project.id;
  form.target_label = project_target_label(project.target, hosts);
  form.name = project.name;
  // Marks the saved name as chosen, so picking another directory does not replace it.
  form.name_edited = true;
  form.directory = project.path;
  form.is_edit = true;
  form.snapshot = std::move(snapshot);
  return form;
}

ProjectForm new_project_form(CatalogTarget target, std::string project_id,
                             const std::vector<CatalogHost>& hosts, LoadedCatalog snapshot) {
  ProjectForm form;
  // The label is built before target is moved into the form.
  form.target_label = project_target_label(target, hosts);
  form.target = std::move(target);
  form.project_id = std::move(project_id);
  form.snapshot = std::move(snapshot);
  return form;
}

// Any change drops the old error and a pending removal confirmation, since both referred to the
// form as it was.
void set_project_form_name(ProjectForm& form, std::string name) {
  form.name = std::move(name);
  form.name_edited = true;
  form.error.reset();
  form.confirm_remove = false;
}

void set_project_form_directory(ProjectForm& form, std::string directory) {
  // Until the name is edited it follows the last part of the directory. It must be derived before
  // directory is moved away below.
  if (!form.name_edited) form.name = std::string(project_view::path_last_component(directory));
  form.directory = std::move(directory);
  form.error.reset();
  // Going back to Idle also makes a listing still under way count as outdated when it arrives.
  form.browse = folder_browse::Idle{};
  form.confirm_remove = false;
}

// '/srv/' and 'app' give '/srv/app'; '/' and 'srv' give '/srv'.
std::string join_remote_path(std::string_view directory, std::string_view name) {
  return std::string(without_trailing_slashes(directory)) + "/" + std::string(name);
}

// '/srv/app/' gives '/srv', '/srv' gives '/' and '~/app' gives '~'. A bare name such as 'app' is
// taken to lie in the home folder, and '~' is its own parent.
std::string remote_parent_path(std::string_view directory) {
  const std::string_view path = without_trailing_slashes(directory);
  if (path.empty() || path == "~") return std::string(path);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "~";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

void begin_project_folder_browse(ProjectForm& form, std::uint64_t request) {
  // A blank directory gets a starting point for WSL and SSH; for a local target it stays blank.
  if (trim_unicode_white_space(form.directory).empty()) {
    if (std::holds_alternative<catalog_target::Wsl>(form.target)) form.directory = "/home";
    if (std::holds_alternative<catalog_target::Ssh>(form.target)) form.directory = "~";
  }
  form.browse = folder_browse::Loading{request};
}

// Returns false and changes nothing when the answer is not for the current request: if request 4
// replaced 3, the answer to 3 is dropped. A failed listing returns true and keeps the directory as
// typed.
bool apply_project_folder_listing(ProjectForm& form, std::uint64_t request,
                                  expected<ProjectFolderListingResult, std::string> result) {
  const auto* loading = std::get_if<folder_browse::Loading>(&form.browse);
  if (!loading || loading->request != request) return false;
  if (!result) {
    form.browse = folder_browse::Failed{request, std::move(result.error())};
    return true;
  }
  set_project_form_directory(form, std::move(result->path));
  // Must follow the setter above, which resets browse to Idle.
  form.browse = folder_browse::Loaded{request, std::move(result->folders)};
  return true;
}

// The order matters: validate_project_form shows only the first problem, so a missing name comes
// before a missing directory.
std::vector<ProjectFormProblem> project_form_problems(const ProjectForm& form) {
  std::vector<ProjectFormProblem> problems;
  if (is_blank(form.name)) problems.push_back({ProjectFormPart::Name, "Project name is required"});
  if (is_blank(form.directory))
    problems.push_back({ProjectFormPart::Directory, "Project directory is required"});
  return problems;
}

// A save in progress blocks a second submit.
bool can_submit_project_form(const ProjectForm& form) {
  return !form.saving && project_form_problems(form).empty();
}

expected<CatalogProject, std::string> validate_project_form(const ProjectForm& form,
                                                            const ProjectCatalog& catalog) {
  std::vector<ProjectFormProblem> problems = project_form_problems(form);
  if (!problems.empty()) return fail(std::move(problems.front().text));
  const std::string_view name = trim_unicode_white_space(form.name);
  const std::string_view directory = trim_unicode_white_space(form.directory);
  CatalogProject candidate{form.target, form.project_id, std::string(name), std::string(directory)};

  // The project is tried in a copy of the catalog, so the full set of rules applies and the
  // caller's catalog stays as it is.
  ProjectCatalog trial = catalog;
  // An edited project replaces its old entry; appending it would fail as a duplicate id.
  const auto same = std::ranges::find(trial.projects, candidate.id, &CatalogProject::id);
  if (same == trial.projects.end()) {
    trial.projects.push_back(candidate);
  } else {
    *same = candidate;
  }
  auto valid = validate_catalog(trial);
  if (valid) return candidate;
  // A location clash is reworded to show the other project's name, as the general text gives only
  // ids.
  if (const auto* clash = std::get_if<catalog_error::DuplicateLocation>(&valid.error())) {
    return fail("This directory is already configured as '" +
                clashing_project_name(*clash, candidate.id, catalog) + "'");
  }
  return fail(catalog_error_text(valid.error()));
}

}  // namespace velbrin::projects
