#pragma once

// The state of the project editor and the rules that turn it into a catalog project or one error
// sentence. A remote folder listing carries the request id it was started with, and its result is
// applied only while the editor still waits for that id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "projects/catalog.h"
#include "projects/catalog_store.h"

namespace velbrin::projects {

namespace folder_browse {
struct Idle {
  friend bool operator==(const Idle&, const Idle&) = default;
};
struct Loading {
  std::uint64_t request = 0;
  friend bool operator==(const Loading&, const Loading&) = default;
};
struct Loaded {
  std::uint64_t request = 0;
  std::vector<std::string> folders;
  friend bool operator==(const Loaded&, const Loaded&) = default;
};
struct Failed {
  std::uint64_t request = 0;
  std::string message;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace folder_browse
using FolderBrowseState =
    std::variant<folder_browse::Idle, folder_browse::Loading, folder_browse::Loaded, folder_browse::Failed>;

struct ProjectForm {
  CatalogTarget target;
  std::string project_id;
  std::string target_label;  // "Local", "WSL · <distro>" or "SSH · <host name>"
  std::string name;
  bool name_edited = false;
  std::string directory;
  std::optional<std::string> error;
  bool is_edit = false;
  bool saving = false;
  bool confirm_remove = false;
  FolderBrowseState browse;
  LoadedCatalog snapshot;  // projects.toml as read when the editor opened; saves start from it
};

// "Local", "WSL · " and the distribution, or "SSH · " and the host's name (its id when the catalog
// has no such host).
std::string project_target_label(const CatalogTarget& target, const std::vector<CatalogHost>& hosts);

ProjectForm project_form_for_project(const CatalogProject& project, const std::vector<CatalogHost>& hosts,
                                     LoadedCatalog snapshot);
ProjectForm new_project_form(CatalogTarget target, std::string project_id,
                             const std::vector<CatalogHost>& hosts, LoadedCatalog snapshot);

void set_project_form_name(ProjectForm& form, std::string name);
// The name follows the directory's last folder until the user types a name; a listing started for
// an older directory no longer applies.
void set_project_form_directory(ProjectForm& form, std::string directory);

// Remote paths are '/'-separated; trailing '/' characters do not count.
std::string join_remote_path(std::string_view directory, std::string_view name);
std::string remote_parent_path(std::string_view directory);

// A blank directory becomes the place's home ("/home" in WSL, "~" over SSH); the editor then
// waits for `request`.
void begin_project_folder_browse(ProjectForm& form, std::uint64_t request);

struct ProjectFolderListingResult {
  std::string path;
  std::vector<std::string> folders;
};
// False when the result answers no listing the editor waits for (and is dropped).
bool apply_project_folder_listing(ProjectForm& form, std::uint64_t request,
                                  expected<ProjectFolderListingResult, std::string> result);

// A text the editor cannot save without; the editor says so under that text's field.
enum class ProjectFormPart : std::uint8_t { Name, Directory };
struct ProjectFormProblem {
  ProjectFormPart part = ProjectFormPart::Name;
  std::string text;
  friend bool operator==(const ProjectFormProblem&, const ProjectFormProblem&) = default;
};
std::vector<ProjectFormProblem> project_form_problems(const ProjectForm& form);

bool can_submit_project_form(const ProjectForm& form);

// The project the form describes, checked against `catalog` as if it were saved there.
expected<CatalogProject, std::string> validate_project_form(const ProjectForm& form,
                                                            const ProjectCatalog& catalog);

}  // namespace velbrin::projects
