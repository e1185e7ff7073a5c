// The project editor and the ways into it through the update function, saving into a real
// projects.toml in a private configuration folder.

#include "project_catalog/project_editor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/catalog_app_test.h"
#include "app/app_update.h"
#include "project_catalog/project_editor_view.h"
#include "project_catalog/project_folder_browse.h"
#include "projects/catalog_store.h"

namespace velbrin::project_catalog {
namespace {

namespace fs = std::filesystem;
namespace target = projects::catalog_target;
namespace browse = projects::folder_browse;

// One host and one local project. "Site" with a capital occurs once, in the project's name, so the
// removal test can search the file for it. The text is also compared character by character with
// the editor's snapshot.
constexpr char kCatalog[] =
    "version = 2\n[[ssh_host]]\nid = \"h1\"\nname = \"Box\"\nhostname = \"box.example\"\nuser = \"dev\"\n"
    "[[project]]\nid = \"p1\"\nname = \"Site\"\npath = \"/srv/site\"\ntarget = \"local\"\n";

// Starts each test from the catalog above and reads the editor's state directly from the app.
class ProjectEditorTest : public test_support::CatalogAppTest {
 protected:
  ProjectEditorTest() : CatalogAppTest(kCatalog) {}

  // Returns a reference to the live member, so a call after a message sees the new state. It is
  // empty once the editor has closed, so tests assert it before relying on it.
  const std::optional<projects::ProjectForm>& editor() const { return app_.project_dialogs.project_editor; }
  // The editor must be open and waiting for a listing; in another browse state std::get throws.
  std::uint64_t awaited_request() const { return std::get<browse::Loading>(editor()->browse).request; }
};

TEST_F(ProjectEditorTest, EveryWayInOpensTheEditorOnItsTargetAndClosesTheOtherDialogs) {
  // The keyboard goes to the name field at once.
  const std::vector<runtime::ToolkitAction> kKeysToTheName = {
      runtime::FocusTextInput{std::string(kProjectNameInputId), ""}};
  struct Case {
    runtime::AppMessage message;
    projects::CatalogTarget target;
    std::string label;
  };
  // Labels for SSH use the host's name from the catalog: "h1" gives "SSH · Box". An id that is not
  // there falls back to itself, as in "SSH · h-gone". The flag in AddProjectForTarget tells a host
  // id (true) from a distribution name (false).
  const std::vector<Case> cases = {
      {ChooseNewProjectTarget{target::Local{}}, target::Local{}, "Local"},
      {ChooseNewProjectTarget{target::Wsl{"Ubuntu"}}, target::Wsl{"Ubuntu"}, "WSL · Ubuntu"},
      {AddProjectForTarget{true, "h1"}, target::Ssh{"h1"}, "SSH · Box"},
      {AddProjectForTarget{true, "h-gone"}, target::Ssh{"h-gone"}, "SSH · h-gone"},
      {AddProjectForTarget{false, "Debian"}, target::Wsl{"Debian"}, "WSL · Debian"},
  };
  for (const Case& c : cases) {
    // Opened again in each round, because the previous message closed them and the check below
    // would otherwise prove nothing.
    app_.project_dialogs.add_project_chooser.emplace();
    app_.project_dialogs.ssh_host_editor.emplace();
    EXPECT_EQ(actions_of(send(c.message)), kKeysToTheName);
    ASSERT_TRUE(editor());
    EXPECT_FALSE(app_.project_dialogs.add_project_chooser);
    EXPECT_FALSE(app_.project_dialogs.ssh_host_editor);
    EXPECT_EQ(editor()->target, c.target);
    EXPECT_EQ(editor()->target_label, c.label);
    EXPECT_FALSE(editor()->is_edit);
    EXPECT_TRUE(editor()->project_id.starts_with("project-")) << editor()->project_id;
    // The editor remembers the file's text as it was on opening. Saving compares against it to
    // notice changes made in the meantime.
    EXPECT_EQ(editor()->snapshot.content, kCatalog);
  }

  EXPECT_EQ(actions_of(send(EditProject{"p1"})), kKeysToTheName);
  EXPECT_TRUE(editor()->is_edit);
  EXPECT_EQ(editor()->name, "Site");
  // An unknown id starts no work and leaves a notice for the user instead.
  EXPECT_TRUE(send(EditProject{"gone"}).empty());
  ASSERT_TRUE(app_.status_notice);
  EXPECT_EQ(app_.status_notice->text, "Project no longer exists");
}

TEST_F(ProjectEditorTest, ANewProjectIsSavedAndShownInTheSidebar) {
  send(ChooseNewProjectTarget{target::Local{}});
  // The flag true means the directory and false the name. With no name typed yet, the last part of
  // the path becomes the name: "/home/me/tools/" gives "tools", the trailing slash being ignored.
  send(ProjectEditorTextChanged{"/home/me/tools/", true});
  EXPECT_EQ(editor()->name, "tools");
  send_and_settle(SaveProject{});
  EXPECT_FALSE(editor());
  ASSERT_EQ(app_.project_catalog.projects.size(), 2u);
  // The slash is dropped for the name but kept in the stored path.
  EXPECT_EQ(app_.project_catalog.projects.back().path, "/home/me/tools/");
  EXPECT_EQ(app_.project_entries.size(), 2u);
  EXPECT_EQ(app_.project_catalog_path, catalog_path());
  EXPECT_EQ(app_.window_states.at(runtime::WindowId{1}).projects_panel.project_list.local.size(), 2u);
  // Reads the file again from disk, so the test does not rest on the app's memory alone.
  auto reread = projects::load_project_catalog(catalog_path());
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->catalog.projects, app_.project_catalog.projects);
}

TEST_F(ProjectEditorTest, AProjectThatCannotBeSavedKeepsTheEditorOpen) {
  send(ChooseNewProjectTarget{target::Local{}});
  // Differs from the configured "/srv/site" by a trailing slash only and still counts as the same
  // directory. The refusal comes at once, with no task started.
  send(ProjectEditorTextChanged{"/srv/site/", true});
  EXPECT_TRUE(send(SaveProject{}).empty());
  EXPECT_EQ(editor()->error, "This directory is already configured as 'Site'");

  send(ProjectEditorTextChanged{"/srv/other", true});
  EXPECT_FALSE(editor()->error);
  // Just a comment is added, so the catalog means the same as before. The save is refused all the
  // same, because the text no longer matches the snapshot.
  std::ofstream(catalog_path(), std::ios::app) << "# hand edit\n";
  send_and_settle(SaveProject{});
  ASSERT_TRUE(editor());
  EXPECT_FALSE(editor()->saving);
  EXPECT_EQ(editor()->error, "projects.toml changed on disk; reload before saving");
  // The user's input survives the refusal, and the catalog in memory still has its one project.
  EXPECT_EQ(editor()->directory, "/srv/other");
  EXPECT_EQ(app_.project_catalog.projects.size(), 1u);
}

TEST_F(ProjectEditorTest, RemovingAsksFirstAndAFailedRemovalTakesTheQuestionBack) {
  send(EditProject{"p1"});
  send(AskRemoveProject{});
  EXPECT_TRUE(editor()->confirm_remove);
  // Sends the name the form already has. Typing withdraws the question even when the text ends up
  // unchanged.
  send(ProjectEditorTextChanged{"Site", false});
  EXPECT_FALSE(editor()->confirm_remove);

  send(AskRemoveProject{});
  std::ofstream(catalog_path(), std::ios::app) << "# hand edit\n";
  // The task is held back instead of settled, so the state during the removal can be checked:
  // saving is set and the question is still shown.
  runtime::Task removal = send(ConfirmRemoveProject{});
  EXPECT_TRUE(editor()->saving);
  EXPECT_TRUE(editor()->confirm_remove);
  test_support::settle(app_, std::move(removal), context_);
  ASSERT_TRUE(editor());
  EXPECT_FALSE(editor()->confirm_remove);
  EXPECT_FALSE(editor()->saving);
  EXPECT_EQ(editor()->error, "projects.toml changed on disk; reload before saving");

  send(EditProject{"p1"});  // a fresh snapshot of the hand-edited file
  send_and_settle(ConfirmRemoveProject{});
  EXPECT_FALSE(editor());
  EXPECT_TRUE(app_.project_catalog.projects.empty());
  // The hand-written comment survives the removal, so the file is edited in place and not written
  // anew from the parsed catalog.
  EXPECT_NE(catalog_text().find("# hand edit"), std::string::npos);
  EXPECT_EQ(catalog_text().find("Site"), std::string::npos);
}

// The listing tasks are not run. The test hands in the answers itself, which lets it deliver them
// late and out of order.
TEST_F(ProjectEditorTest, RemoteBrowsingWaitsForItsOwnListing) {
  send(ChooseNewProjectTarget{target::Wsl{"Ubuntu"}});
  EXPECT_FALSE(send(BrowseProjectFolder{}).empty());
  // An empty directory on a distribution starts at "/home".
  EXPECT_EQ(editor()->directory, "/home");
  const std::uint64_t first = awaited_request();

  // Opening a subfolder moves the directory and lists again under a new id.
  EXPECT_FALSE(send(OpenProjectSubfolder{"me"}).empty());
  EXPECT_EQ(editor()->directory, "/home/me");
  const std::uint64_t second = awaited_request();
  EXPECT_NE(first, second);
  // A late answer to the first request. Accepting it would put the directory back to "/home",
  // although the user has already moved on to "/home/me".
  send(ProjectFolderListed{ProjectFolderListing{"/home", {"me"}}, first});
  EXPECT_EQ(editor()->directory, "/home/me");
  send(ProjectFolderListed{ProjectFolderListing{"/home/me", {"src", "notes"}}, second});
  EXPECT_EQ(editor()->browse, (projects::FolderBrowseState{browse::Loaded{second, {"src", "notes"}}}));
  EXPECT_EQ(editor()->name, "me");

  // Up from a folder under the root lists the root; up from the root gives the default again.
  send(ProjectEditorTextChanged{"/home", true});
  send(ProjectFolderUp{});
  EXPECT_EQ(editor()->directory, "/");
  send(ProjectFolderUp{});
  EXPECT_EQ(editor()->directory, "/home");

  // The id is read after the last move up, since an answer under an earlier id would be ignored.
  const std::uint64_t failing = awaited_request();
  send(ProjectFolderListed{fail(std::string("Path not found")), failing});
  EXPECT_EQ(editor()->browse, (projects::FolderBrowseState{browse::Failed{failing, "Path not found"}}));
}

TEST_F(ProjectEditorTest, BrowsingALocalProjectAsksTheSystemFolderPicker) {
  send(ChooseNewProjectTarget{target::Local{}});
  runtime::Task pick = send(BrowseProjectFolder{});
  ASSERT_EQ(pick.items.size(), 1u);
  const auto* action = std::get_if<runtime::WindowActionItem>(&pick.items.front());
  ASSERT_TRUE(action);
  EXPECT_TRUE(std::holds_alternative<runtime::PickFolder>(action->action.work));
  // Calls the reply by hand to see which message the picked folder turns into; no system dialog is
  // needed.
  EXPECT_EQ(action->reply(runtime::PickedFolder{"/home/me/picked"}),
            runtime::AppMessage(ProjectFolderPicked{"/home/me/picked"}));

  // No folder was picked, so the directory stays as it was, here empty.
  send(ProjectFolderPicked{std::nullopt});
  EXPECT_EQ(editor()->directory, "");
  send(ProjectFolderPicked{"/home/me/picked"});
  EXPECT_EQ(editor()->directory, "/home/me/picked");
  EXPECT_EQ(editor()->name, "picked");
}

TEST_F(ProjectEditorTest, AHostThatWasDeletedCannotBeBrowsed) {
  send(AddProjectForTarget{true, "h-gone"});
  EXPECT_TRUE(send(BrowseProjectFolder{}).empty());
  EXPECT_EQ(editor()->error, "SSH host no longer exists");
  // The browse state stays Idle, so the editor does not wait for a listing that was never started.
  EXPECT_EQ(editor()->browse, projects::FolderBrowseState{browse::Idle{}});
}

// An alias host on loopback whose port nothing listens on: every listing fails at once.
constexpr char kLoopbackAliasCatalog[] =
    "version = 2\n[[ssh_host]]\nid = \"h9\"\nname = \"Loop\"\nssh_alias = \"loop\"\nport = 1\n";

class ProjectBrowseTest : public test_support::CatalogAppTest {
 protected:
  ProjectBrowseTest() : CatalogAppTest(kLoopbackAliasCatalog) {}
};

TEST_F(ProjectBrowseTest, OneOpeningOfTheEditorReadsTheSshConfigurationOnceForAllItsListings) {
  int reads = 0;
  send(AddProjectForTarget{true, "h9"});
  // Stands in for the user's SSH configuration and counts how often it is read. It has to be set
  // after the editor opens, because opening installs a reader of its own.
  const auto session = std::make_shared<ssh_config::SshConfigReadOnce>([&reads] {
    ++reads;
    return std::vector<ssh_config::SshConfigAlias>{{.name = "loop", .host_name = "127.0.0.1"}};
  });
  app_.project_dialogs.browse_ssh_config = session;
  // Taken by value because the elements of an initializer list are const and the message is moved
  // from below.
  for (runtime::AppMessage step :
       {runtime::AppMessage(BrowseProjectFolder{}), runtime::AppMessage(OpenProjectSubfolder{"me"}),
        runtime::AppMessage(ProjectFolderUp{})}) {
    send_and_settle(std::move(step));
    ASSERT_TRUE(std::holds_alternative<browse::Failed>(app_.project_dialogs.project_editor->browse))
        << "the listing went to the configured loopback address and found no server";
  }
  // Three listings have run by now and share one read.
  EXPECT_EQ(reads, 1);

  send(AddProjectForTarget{true, "h9"});
  // The old reader is still held by this test, so a new one cannot have the same address by
  // chance.
  EXPECT_NE(app_.project_dialogs.browse_ssh_config, session) << "a new opening reads the file again";
}

TEST(SshBrowseTarget, AnAliasIsResolvedThroughTheConfiguration) {
  using projects::connection::Alias;
  using projects::connection::Direct;
  const std::vector<ssh_config::SshConfigAlias> aliases = {{"box", "10.0.0.2", "dev", 2200},
                                                           {"bare", {}, {}, {}}};
  struct Case {
    projects::SshConnection connection;
    sftp_browse::SshBrowseTarget target;
  };
  // The port is taken from the host entry first, then from the configuration, then 22: "box" gives
  // 2200, but 2300 when the entry sets it. An alias without a host name, or one not found, is used
  // as the host name itself with an empty user.
  const std::vector<Case> cases = {
      {Direct{"host.example", "me", std::nullopt}, {"host.example", "me", 22}},
      {Direct{"host.example", "me", 2022}, {"host.example", "me", 2022}},
      {Alias{"box", std::nullopt}, {"10.0.0.2", "dev", 2200}},
      {Alias{"box", 2300}, {"10.0.0.2", "dev", 2300}},
      {Alias{"bare", std::nullopt}, {"bare", "", 22}},
      {Alias{"unknown", std::nullopt}, {"unknown", "", 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(ssh_browse_target({"h", "H", c.connection}, aliases), c.target);
}

}  // namespace
}  // namespace velbrin::project_catalog
