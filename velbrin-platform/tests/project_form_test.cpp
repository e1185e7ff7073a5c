/*
 * Checks the form for adding or editing a project, from its first state to the project it yields.
 * Edits to the directory can also set the name and reset older messages. Browsing is a request
 * with a number, whose answer applies only while that number is awaited. Two checks on the form
 * alone tell whether it can be submitted and which texts are missing; validation then compares it
 * with the catalog and returns the finished project or a message.
 */
#include "projects/project_form.h"

#include <gtest/gtest.h>

namespace velbrin::projects {
namespace {

// The only known host. "host-gone" is used further down as an id that cannot be found here.
const std::vector<CatalogHost> kHosts = {{"host-1", "Build box", connection::Alias{"box", std::nullopt}}};

ProjectCatalog catalog_with(std::vector<CatalogProject> projects) {
  ProjectCatalog catalog;
  catalog.ssh_hosts = kHosts;
  catalog.projects = std::move(projects);
  return catalog;
}

ProjectForm form_at(CatalogTarget target, std::string id = "project-new") {
  return new_project_form(std::move(target), std::move(id), kHosts, LoadedCatalog{});
}

// A project can outlive its host entry. The label then shows the host's id, so the place can still
// be told from others.
TEST(ProjectTargetLabel, NamesThePlaceAndFallsBackToTheHostId) {
  const std::vector<std::pair<CatalogTarget, std::string>> cases = {
      {catalog_target::Local{}, "Local"},
      {catalog_target::Wsl{"Ubuntu"}, "WSL · Ubuntu"},
      {catalog_target::Ssh{"host-1"}, "SSH · Build box"},
      {catalog_target::Ssh{"host-gone"}, "SSH · host-gone"},
  };
  for (const auto& [target, label] : cases) EXPECT_EQ(project_target_label(target, kHosts), label);
}

TEST(ProjectFormEdits, TheNameFollowsTheDirectoryUntilTheUserTypesOne) {
  struct Case {
    std::string directory;
    std::string name;
  };
  // The name is the last part of the path, with either kind of slash and without trailing ones:
  // "C:\\work\\tool\\" gives "tool". An empty directory gives an empty name.
  const std::vector<Case> cases = {
      {"/home/me/app", "app"}, {"/home/me/app/", "app"}, {"C:\\work\\tool\\", "tool"}, {"", ""}, {"~", "~"}};
  for (const Case& c : cases) {
    ProjectForm form = form_at(catalog_target::Local{});
    // Leaves an error, a removal question and a running listing behind, so the checks after the
    // edit prove that it clears them and not that they were never set.
    form.error = "old";
    form.confirm_remove = true;
    form.browse = folder_browse::Loading{3};
    set_project_form_directory(form, c.directory);
    EXPECT_EQ(form.name, c.name) << c.directory;
    EXPECT_EQ(form.directory, c.directory);
    EXPECT_FALSE(form.error);
    EXPECT_FALSE(form.confirm_remove);
    EXPECT_EQ(form.browse, FolderBrowseState{folder_browse::Idle{}});
  }

  // Typing a name sets name_edited, and from then on a new directory leaves the name alone.
  ProjectForm typed = form_at(catalog_target::Local{});
  set_project_form_name(typed, "Mine");
  set_project_form_directory(typed, "/srv/other");
  EXPECT_EQ(typed.name, "Mine");
  EXPECT_TRUE(typed.name_edited);
}

// The saved name counts as chosen from the start, so moving the project to "/srv/elsewhere" must
// not rename it, even though nobody typed in the name field.
TEST(ProjectFormEdits, AnEditedProjectKeepsItsNameWhenTheDirectoryChanges) {
  ProjectForm form = project_form_for_project({catalog_target::Ssh{"host-1"}, "p1", "Site", "/srv/site"},
                                              kHosts, LoadedCatalog{});
  EXPECT_TRUE(form.is_edit);
  EXPECT_EQ(form.target_label, "SSH · Build box");
  set_project_form_directory(form, "/srv/elsewhere");
  EXPECT_EQ(form.name, "Site");
}

TEST(RemotePaths, JoinAndParentIgnoreTrailingSlashes) {
  // The empty path and "/" both join to "/etc", so the root never produces a double slash.
  const std::vector<std::tuple<std::string, std::string, std::string>> joins = {
      {"/home/me", "src", "/home/me/src"},
      {"/home/me/", "src", "/home/me/src"},
      {"/", "etc", "/etc"},
      {"", "etc", "/etc"},
      {"~", "src", "~/src"},
  };
  for (const auto& [directory, name, joined] : joins) EXPECT_EQ(join_remote_path(directory, name), joined);

  // Going up ends at fixed points: "/" gives an empty path, and "~" stays "~", since its real
  // parent cannot be told from the text. A bare "project" is taken to lie in the home folder.
  const std::vector<std::pair<std::string, std::string>> parents = {
      {"/home/me/src", "/home/me"},
      {"/home/me/src//", "/home/me"},
      {"/home", "/"},
      {"/", ""},
      {"", ""},
      {"~", "~"},
      {"~/", "~"},
      {"~/src", "~"},
      {"project", "~"},
  };
  for (const auto& [directory, parent] : parents)
    EXPECT_EQ(remote_parent_path(directory), parent) << directory;
}

TEST(ProjectFolderBrowse, ABlankDirectoryStartsAtThePlacesHome) {
  // A directory of blanks counts as empty. Each remote place then has its own start, "/home" for
  // WSL and "~" for SSH, while a local form stays empty. A directory already given is listed as it
  // is.
  const std::vector<std::tuple<CatalogTarget, std::string, std::string>> cases = {
      {catalog_target::Wsl{"Ubuntu"}, "", "/home"},
      {catalog_target::Ssh{"host-1"}, "  ", "~"},
      {catalog_target::Ssh{"host-1"}, "/srv", "/srv"},
      {catalog_target::Local{}, "", ""},
  };
  for (const auto& [target, directory, listed] : cases) {
    ProjectForm form = form_at(target);
    form.directory = directory;
    begin_project_folder_browse(form, 7);
    EXPECT_EQ(form.directory, listed);
    EXPECT_EQ(form.browse, FolderBrowseState{folder_browse::Loading{7}});
  }
}

TEST(ProjectFolderBrowse, OnlyTheAwaitedListingApplies) {
  ProjectForm form = form_at(catalog_target::Ssh{"host-1"});
  begin_project_folder_browse(form, 4);
  // Request 4 is awaited, so answer 3 is refused and the directory stays "~".
  EXPECT_FALSE(apply_project_folder_listing(form, 3, ProjectFolderListingResult{"/old", {"a"}}));
  EXPECT_EQ(form.directory, "~");

  // The answer carries the real path, which replaces "~" in the form. The name follows to "me",
  // because the user has not typed one.
  EXPECT_TRUE(apply_project_folder_listing(form, 4, ProjectFolderListingResult{"/home/me", {"a", "b"}}));
  EXPECT_EQ(form.directory, "/home/me");
  EXPECT_EQ(form.name, "me");
  EXPECT_EQ(form.browse, (FolderBrowseState{folder_browse::Loaded{4, {"a", "b"}}}));

  // Typing a directory returns the browser to Idle, so a late answer finds nothing to apply.
  begin_project_folder_browse(form, 5);
  set_project_form_directory(form, "/typed");
  EXPECT_FALSE(apply_project_folder_listing(form, 5, ProjectFolderListingResult{"/late", {}}));
  EXPECT_EQ(form.directory, "/typed");

  begin_project_folder_browse(form, 6);
  // A failure for the awaited number applies too and returns true. It changes only the browser's
  // state, so the typed directory is kept.
  EXPECT_TRUE(apply_project_folder_listing(form, 6, fail(std::string("Path not found"))));
  EXPECT_EQ(form.browse, (FolderBrowseState{folder_browse::Failed{6, "Path not found"}}));
  EXPECT_EQ(form.directory, "/typed");
}

// Blanks do not count as a directory, and a running save blocks a second one even when both texts
// are filled in.
TEST(ProjectFormSubmit, NeedsANameADirectoryAndNoSaveRunning) {
  ProjectForm form = form_at(catalog_target::Local{});
  EXPECT_FALSE(can_submit_project_form(form));
  form.name = "App";
  form.directory = " \t";
  EXPECT_FALSE(can_submit_project_form(form));
  form.directory = "/srv/app";
  EXPECT_TRUE(can_submit_project_form(form));
  form.saving = true;
  EXPECT_FALSE(can_submit_project_form(form));
}

// Lists the missing texts together, name first, so both fields can be marked at once.
// validate_project_form returns a single message instead.
TEST(ProjectFormProblems, NameTheEmptyTextsTheEditorNeeds) {
  ProjectForm form = form_at(catalog_target::Local{});
  EXPECT_EQ(project_form_problems(form),
            (std::vector<ProjectFormProblem>{{ProjectFormPart::Name, "Project name is required"},
                                             {ProjectFormPart::Directory, "Project directory is required"}}));
  form.name = "App";
  form.directory = " ";
  EXPECT_EQ(project_form_problems(form),
            (std::vector<ProjectFormProblem>{{ProjectFormPart::Directory, "Project directory is required"}}));
  form.directory = "/srv/app";
  EXPECT_TRUE(project_form_problems(form).empty());
}

TEST(ValidateProjectForm, ChecksTheFormAgainstTheCatalog) {
  // Both projects use "/srv/site" on different places, so the message's project name shows which
  // of them a new form collided with.
  const ProjectCatalog catalog =
      catalog_with({{catalog_target::Local{}, "p1", "Site", "/srv/site"},
                    {catalog_target::Ssh{"host-1"}, "p2", "Remote site", "/srv/site"}});
  struct Case {
    std::string id;
    CatalogTarget target;
    std::string name;
    std::string directory;
    expected<CatalogProject, std::string> result;
  };
  // Texts are trimmed before use, so " /srv/new " is stored as "/srv/new". A location is the place
  // and the path together: "/srv/site" is free on WSL but taken locally and on host-1. A project
  // with the form's own id is left out of that comparison, or p1 could never be renamed in place.
  const std::vector<Case> cases = {
      {"p9", catalog_target::Local{}, " ", "/x", fail(std::string("Project name is required"))},
      {"p9", catalog_target::Local{}, "X", "\t", fail(std::string("Project directory is required"))},
      {"p9", catalog_target::Local{}, " New ", " /srv/new ",
       CatalogProject{catalog_target::Local{}, "p9", "New", "/srv/new"}},
      // The same folder as another local project, also written with a trailing slash.
      {"p9", catalog_target::Local{}, "Copy", "/srv/site/",
       fail(std::string("This directory is already configured as 'Site'"))},
      // The same path on another place is another location.
      {"p9", catalog_target::Wsl{"Ubuntu"}, "Copy", "/srv/site",
       CatalogProject{catalog_target::Wsl{"Ubuntu"}, "p9", "Copy", "/srv/site"}},
      {"p9", catalog_target::Ssh{"host-1"}, "Copy", "/srv/site",
       fail(std::string("This directory is already configured as 'Remote site'"))},
      // Editing a project to its own unchanged location passes.
      {"p1", catalog_target::Local{}, "Site renamed", "/srv/site",
       CatalogProject{catalog_target::Local{}, "p1", "Site renamed", "/srv/site"}},
      {"p9", catalog_target::Ssh{"host-gone"}, "Lost", "/srv/lost",
       fail(std::string("project 'p9' references missing SSH host 'host-gone'"))},
  };
  for (const Case& c : cases) {
    // The fields are set directly and not through the edit functions, so the name and directory
    // reach validation exactly as the row gives them.
    ProjectForm form = form_at(c.target, c.id);
    form.name = c.name;
    form.directory = c.directory;
    EXPECT_EQ(validate_project_form(form, catalog), c.result) << c.name << " " << c.directory;
  }
}

}  // namespace
}  // namespace velbrin::projects
