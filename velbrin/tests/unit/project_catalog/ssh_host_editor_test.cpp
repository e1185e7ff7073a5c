// The SSH host editor through the update function, saving into a real projects.toml in a private
// configuration folder: what a save or delete writes, what a failed write keeps, and which
// connection test results still count.

#include "project_catalog/ssh_host_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../support/catalog_app_test.h"
#include "app/app_update.h"
#include "project_catalog/catalog_save_jobs.h"
#include "project_catalog/ssh_host_editor_view.h"
#include "projects/catalog_store.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"
#include "workspace/side_panel_messages.h"

namespace velbrin::project_catalog {
namespace {

namespace fs = std::filesystem;

// Runs the SSH host editor against a catalog file on disk, with HOME pointing at a private folder.
// send() hands back the task of an update without running it, while send_and_settle() also runs
// its jobs and delivers their answers; the tests use the gap between the two to close the editor,
// change files or send late results. The app's catalog changes only when a save has succeeded.
// Connection marks live in the shared dialogs under the host id, and a generation number decides
// which test answer still counts. The last tests call the save jobs directly, without an app.
constexpr char kCatalog[] =
    "version = 2\n# hosts I use\n[[ssh_host]]\nid = \"h1\"\nname = \"Box\"\nssh_alias = \"box\"\n"
    "[[project]]\nid = \"p1\"\nname = \"Site\"\npath = \"/srv/site\"\ntarget = \"ssh\"\nhost_id = \"h1\"\n"
    "[[project]]\nid = \"p2\"\nname = \"Api\"\npath = \"/srv/api\"\ntarget = \"ssh\"\nhost_id = \"h1\"\n"
    "[[project]]\nid = \"p3\"\nname = \"Here\"\npath = \"/home/me/here\"\ntarget = \"local\"\n";

class SshHostEditorTest : public test_support::CatalogAppTest {
 protected:
  SshHostEditorTest() : CatalogAppTest(kCatalog) {}

  // Returns a reference to the live state, so what it shows can change with the next message. It
  // is empty while no editor is open, and must be tested before it is dereferenced.
  const std::optional<catalog_state::SshHostEditor>& editor() const {
    return app_.project_dialogs.ssh_host_editor;
  }
  void fill_manual(std::string name, std::string host, std::string user, std::string port) {
    // The form has to be in manual mode for these fields. The numbers name the fields: 0 name, 1
    // host, 2 user, 3 port.
    send(SetSshHostFormMode{true});
    send(SshHostFieldChanged{std::move(name), 0});
    send(SshHostFieldChanged{std::move(host), 1});
    send(SshHostFieldChanged{std::move(user), 2});
    send(SshHostFieldChanged{std::move(port), 3});
  }

  // Must be declared before home_at_, which takes its path. Destruction runs the other way round,
  // so the HOME setting ends while the folder still exists.
  testing_support::TempFolder home_;
  testing_support::ScopedVariable home_at_{"HOME", home_.path().string()};
};

TEST_F(SshHostEditorTest, ANewManualHostIsSavedIntoTheFileAndTheEditorCloses) {
  fs::create_directories(home_.path() / ".ssh");
  std::ofstream(home_.path() / ".ssh" / "config") << "Host box\n  HostName 10.0.0.2\nHost work\n";
  // Opened beforehand so that the check below shows the host editor closing the project editor.
  app_.project_dialogs.project_editor.emplace();
  send_and_settle(AddSshHost{});
  ASSERT_TRUE(editor());
  EXPECT_FALSE(app_.project_dialogs.project_editor);
  EXPECT_EQ(editor()->form.alias_choices, (std::vector<std::string>{"box", "work"}));
  EXPECT_FALSE(editor()->form.existing_id);

  // The name is trimmed to "Build" and the port "+2222" is read as the number 2222.
  fill_manual(" Build ", "build.example", "dev", "+2222");
  send_and_settle(SaveSshHost{});
  EXPECT_FALSE(editor());
  ASSERT_EQ(app_.project_catalog.ssh_hosts.size(), 2u);
  const projects::CatalogHost& added = app_.project_catalog.ssh_hosts.back();
  // The id is generated, so only its prefix can be checked.
  EXPECT_TRUE(added.id.starts_with("host-")) << added.id;
  EXPECT_EQ(added.name, "Build");
  EXPECT_EQ(added.connection,
            (projects::SshConnection{projects::connection::Direct{"build.example", "dev", 2222}}));

  // The file says the same, and what it said before is still there.
  auto reread = projects::load_project_catalog(catalog_path());
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->catalog.ssh_hosts, app_.project_catalog.ssh_hosts);
  // The comment line survives because a save edits the existing text; writing the file afresh from
  // the parsed catalog would lose it.
  EXPECT_NE(reread->content.find("# hosts I use"), std::string::npos);
  // The sidebar lists the new host.
  EXPECT_EQ(app_.window_states.at(runtime::WindowId{1}).projects_panel.project_list.ssh.size(), 2u);
}

// However long ~/.ssh/config takes to read, the editor is open at once: the aliases are read by a
// job on the blocking pool and fill its list when they come.
TEST_F(SshHostEditorTest, TheEditorOpensBeforeTheSshConfigurationIsReadAndItsJobFillsTheAliases) {
  const fs::path config = home_.path() / ".ssh" / "config";
  fs::create_directories(config.parent_path());
  std::ofstream(config) << "Host box\nHost work\n";
  for (const runtime::AppMessage& open :
       {runtime::AppMessage(AddSshHost{}), runtime::AppMessage(EditSshHost{"h1"})}) {
    // The task is kept and not run, so the editor is seen in the state it has before the file has
    // been read.
    runtime::Task opened = send(open);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->form.alias_choices.empty()) << "read on the window's thread";
    EXPECT_EQ(std::ranges::count_if(opened.items,
                                    [](const runtime::TaskItem& item) {
                                      return std::holds_alternative<runtime::BlockingJob>(item);
                                    }),
              1);
    // What the file says when the job runs is what the list shows.
    std::ofstream(config) << "Host late\n";
    // Runs the job now, after the file was rewritten, so "late" can only come from a read that
    // happened at this point.
    test_support::settle(app_, std::move(opened), context_);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->form.alias_choices, (std::vector<std::string>{"late"}));
    // Puts the first contents back, so that in the second pass too the file changes between the
    // opening and the read. Opening an ofstream this way empties the file first.
    std::ofstream(config) << "Host box\nHost work\n";
  }
  // The last pass edited h1. Its alias "box" is not in the list that arrived, {"late"}, and is
  // kept all the same.
  EXPECT_EQ(editor()->form.alias, "box") << "the edited host keeps its alias while the list fills";

  // An answer for an editor closed meanwhile opens nothing.
  send(CloseSshHostForm{});
  send(SshHostAliasesRead{{"box"}});
  EXPECT_FALSE(editor());
}

TEST_F(SshHostEditorTest, OpeningPutsTheKeyboardInTheNameField) {
  const std::vector<runtime::ToolkitAction> to_the_name = {
      runtime::FocusTextInput{std::string(kSshHostNameInputId), ""}};
  EXPECT_EQ(actions_of(send(AddSshHost{})), to_the_name);
  // Sent while the editor for a new host is still open: the second opening replaces the first and
  // asks for the focus again.
  EXPECT_EQ(actions_of(send(EditSshHost{"h1"})), to_the_name);
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->form.existing_id, "h1");
  // A host that is gone opens nothing, so nothing takes the keyboard.
  app_.project_dialogs.ssh_host_editor.reset();
  EXPECT_TRUE(send(EditSshHost{"gone"}).empty());
  EXPECT_FALSE(editor());
}

TEST_F(SshHostEditorTest, AnInvalidFormShowsItsErrorAndStartsNothing) {
  struct Case {
    bool manual;
    std::string name, host, user, port;
    std::string error;
  };
  // Blank counts as missing for both name and user, and 70000 is above the highest port, 65535.
  // ssh takes an argument that begins with '-' as an option, so such a host is refused. In the
  // alias case the name is good and the missing alias is what fails.
  const std::vector<Case> cases = {
      {true, " ", "h", "u", "", "Display name is required"},
      {true, "N", "h", " ", "", "Hostname and user are required"},
      {true, "N", "h", "u", "70000", "Port must be between 1 and 65535"},
      {true, "N", "-oProxyCommand=touch /tmp/x", "u", "", "Host cannot begin with '-'"},
      {false, "N", "", "", "", "Select an SSH config alias"},
  };
  for (const Case& c : cases) {
    // Opening again gives each case a fresh form, with no input or error from the one before.
    send(AddSshHost{});
    if (c.manual) {
      fill_manual(c.name, c.host, c.user, c.port);
    } else {
      send(SshHostFieldChanged{c.name, 0});
    }
    // An empty task means that no job was started, and the saving mark must stay off, since no
    // answer would come to clear it.
    EXPECT_TRUE(send(SaveSshHost{}).empty());
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->form.error, c.error);
    EXPECT_FALSE(editor()->form.saving);
    // A connection test goes through the same kind of check as a save and is refused in the same
    // way.
    EXPECT_TRUE(send(TestSshHost{}).empty());
    EXPECT_FALSE(editor()->form.testing);
  }
  EXPECT_EQ(catalog_text(), kCatalog);
}

TEST_F(SshHostEditorTest, AFailedSaveKeepsTheInputAndTheHandEditedFile) {
  send(EditSshHost{"h1"});
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->form.existing_id, "h1");
  send(SshHostFieldChanged{"Renamed", 0});
  // The file is changed after the app loaded the catalog, so its text no longer equals what the
  // save starts from. The save has to stop there, or it would write over the added line.
  const std::string hand_edit = std::string(kCatalog) + "# edited by hand\n";
  std::ofstream(catalog_path()) << hand_edit;

  send_and_settle(SaveSshHost{});
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->form.error, "projects.toml changed on disk; reload before saving");
  EXPECT_FALSE(editor()->form.saving);
  EXPECT_EQ(editor()->form.name, "Renamed");
  // The app keeps the old name: the new one lives only in the form until a save succeeds.
  EXPECT_EQ(app_.project_catalog.ssh_hosts.front().name, "Box");
  EXPECT_EQ(catalog_text(), hand_edit);
}

TEST_F(SshHostEditorTest, OpeningNeedsTheHost) {
  send(EditSshHost{"gone"});
  EXPECT_FALSE(editor());
  // With no editor open there is no form to show the error in, so it goes to the status bar.
  ASSERT_TRUE(app_.status_notice);
  EXPECT_EQ(app_.status_notice->text, "SSH host no longer exists");
}

TEST_F(SshHostEditorTest, ADamagedCatalogIsSaidInTheEditorWhichKeepsTheInputAndTheFile) {
  std::ofstream(catalog_path()) << "version = [";
  send(AddSshHost{});
  ASSERT_TRUE(editor());
  // The damage is reported on opening already, before the user has typed anything; the task of
  // that message has not been run at this point.
  ASSERT_TRUE(editor()->form.error);
  EXPECT_TRUE(editor()->form.error->starts_with("invalid projects.toml: ")) << *editor()->form.error;

  fill_manual("Build", "build.example", "dev", "");
  send_and_settle(SaveSshHost{});
  ASSERT_TRUE(editor()) << "a refused save leaves the dialog open";
  ASSERT_TRUE(editor()->form.error);
  // The prefix alone is compared, because the rest is the parser's own wording.
  EXPECT_TRUE(editor()->form.error->starts_with("invalid projects.toml: ")) << *editor()->form.error;
  EXPECT_FALSE(editor()->form.saving);
  EXPECT_EQ(editor()->form.name, "Build");
  EXPECT_EQ(catalog_text(), "version = [");
}

TEST_F(SshHostEditorTest, DeletingAHostAsksWithItsProjectCountAndRemovesThemTogether) {
  send(AddSshHost{});
  send(AskDeleteSshHost{});
  // A new host has nothing stored to delete, so asking sets no confirmation, and confirming
  // without one starts no job.
  EXPECT_FALSE(editor()->delete_confirmation);
  EXPECT_TRUE(send(ConfirmDeleteSshHost{}).empty());

  send(EditSshHost{"h1"});
  send(AskDeleteSshHost{});
  // The confirmation holds the number of projects that go with the host: p1 and p2 point at h1,
  // while p3 is local and stays.
  EXPECT_EQ(editor()->delete_confirmation, 2u);
  send_and_settle(ConfirmDeleteSshHost{});
  EXPECT_FALSE(editor());
  EXPECT_TRUE(app_.project_catalog.ssh_hosts.empty());
  ASSERT_EQ(app_.project_catalog.projects.size(), 1u);
  EXPECT_EQ(app_.project_catalog.projects.front().id, "p3");
  auto reread = projects::load_project_catalog(catalog_path());
  ASSERT_TRUE(reread);
  // Host and projects must leave the file together. A project left behind would name a host that
  // no longer exists.
  EXPECT_EQ(reread->catalog.projects, app_.project_catalog.projects);
}

TEST_F(SshHostEditorTest, AResultArrivingAfterTheEditorClosedIsStillInstalled) {
  send(EditSshHost{"h1"});
  send(SshHostFieldChanged{"Renamed", 0});
  // The task is held back while the editor closes, which puts the save's answer after the closing.
  // The write itself succeeded, so the app must take the new catalog or it would disagree with the
  // file.
  runtime::Task save = send(SaveSshHost{});
  send(CloseSshHostForm{});
  test_support::settle(app_, std::move(save), context_);
  EXPECT_EQ(app_.project_catalog.ssh_hosts.front().name, "Renamed");

  // An error for a closed editor is dropped.
  send(SshHostSaved{fail(std::string("Could not write projects.toml: disk full"))});
  EXPECT_FALSE(editor());
}

TEST_F(SshHostEditorTest, OnlyTheNewestConnectionTestIsShown) {
  send(EditSshHost{"h1"});
  // Starting a test marks the host in three places: the form, the shared mark and the sidebar row.
  // A finished test has to clear them again.
  ASSERT_FALSE(send(TestSshHost{}).empty());
  EXPECT_TRUE(editor()->form.testing);
  EXPECT_EQ(editor()->form.status, "Testing connection...");
  EXPECT_EQ(app_.project_dialogs.host_states.at("h1"),
            (catalog_state::HostConnection{catalog_state::HostConnectionState::Testing, ""}));
  EXPECT_TRUE(app_.window_states.at(runtime::WindowId{1}).projects_panel.project_list.ssh.front().testing);
  // Remembered before the form changes, so that an answer to the first test can be sent later on.
  const std::uint64_t first = editor()->form.generation;
  EXPECT_GE(first, 1u);

  // Typing makes the running test stale: its answer is dropped and the host stays "testing".
  send(SshHostFieldChanged{"Box 2", 0});
  EXPECT_FALSE(editor()->form.status);
  send(SshHostTestFinished{"h1", "Connected", 2, first});
  EXPECT_FALSE(editor()->form.status);
  EXPECT_EQ(app_.project_dialogs.host_states.at("h1").state, catalog_state::HostConnectionState::Testing);

  send(TestSshHost{});
  // The number after the message is the result's code: 2 gives Connected, 3 Unreachable and 4
  // AuthRequired. The generation is read after the second test began, so this answer counts.
  send(SshHostTestFinished{"h1", "Authentication required", 4, editor()->form.generation});
  EXPECT_FALSE(editor()->form.testing);
  EXPECT_EQ(editor()->form.status, "Authentication required");
  EXPECT_EQ(app_.project_dialogs.host_states.at("h1"),
            (catalog_state::HostConnection{catalog_state::HostConnectionState::AuthRequired,
                                           "Authentication required"}));
  EXPECT_FALSE(app_.window_states.at(runtime::WindowId{1}).projects_panel.project_list.ssh.front().testing);

  // No generation ever handed out is 0.
  send(SshHostTestFinished{"h1", "late", 3, 0});
  // The status is unchanged. As generations start at 1, an answer carrying 0 cannot match a test
  // that was started.
  EXPECT_EQ(editor()->form.status, "Authentication required");
}

// A test of values the user then drops says nothing about the saved host: once the editor is
// cancelled the host keeps the mark it had. A test of the saved values, or one the user saves,
// stands.
TEST_F(SshHostEditorTest, ACancelledTestOfUnsavedValuesLeavesTheHostItsEarlierMark) {
  using catalog_state::HostConnection;
  using catalog_state::HostConnectionState;
  const HostConnection refused{HostConnectionState::Unreachable, "ssh: connect to host box port 1: refused"};
  const HostConnection reached{HostConnectionState::Connected, "Connected"};
  struct Case {
    const char* name;
    std::optional<HostConnection> earlier;
    std::optional<std::string> port;  // typed before the test; none: the saved values
    bool answered;                    // the test's answer came before the editor closed
    bool saved;
    std::optional<HostConnection> after;
  };
  // Whether a mark stays depends on what was tested. Port "1" typed and then cancelled goes back
  // to the earlier mark, or to none, even while the test is running. With no port typed the saved
  // values were tested, so "refused" stays after a cancel, and saving the typed port keeps it too.
  const std::vector<Case> cases = {
      {"unsaved values, no earlier mark", {}, "1", true, false, {}},
      {"unsaved values, an earlier mark", reached, "1", true, false, reached},
      {"cancelled while testing", reached, "1", false, false, reached},
      {"the saved values", reached, {}, true, false, refused},
      {"unsaved values, then saved", reached, "1", true, true, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The app lives through the whole loop, so marks left by one case would count as the earlier
    // mark of the next.
    app_.project_dialogs.host_states.clear();
    if (c.earlier) app_.project_dialogs.host_states["h1"] = *c.earlier;
    send(EditSshHost{"h1"});
    if (c.port) send(SshHostFieldChanged{*c.port, 3});
    ASSERT_FALSE(send(TestSshHost{}).empty());
    // The generation must be read here, after the test was started, or the answer would be dropped
    // as stale.
    if (c.answered) send(SshHostTestFinished{"h1", refused.message, 3, editor()->form.generation});
    if (c.saved) {
      send_and_settle(SaveSshHost{});
    } else {
      send(CloseSshHostForm{});
    }
    EXPECT_FALSE(editor());
    const auto& marks = app_.project_dialogs.host_states;
    // A missing mark becomes an empty optional, so that "no mark" compares directly with the
    // expected value.
    EXPECT_EQ(marks.contains("h1") ? std::optional(marks.at("h1")) : std::nullopt, c.after);
    EXPECT_FALSE(app_.window_states.at(runtime::WindowId{1}).projects_panel.project_list.ssh.front().testing)
        << "the sidebar shows the host as tested no longer";
  }
}

// The list's own test of a host, started when the Projects view came into view, answers after the
// user tested the host in the editor: the older answer does not replace the newer mark.
TEST_F(SshHostEditorTest, AnAnswerOfTheListsOwnTestLeavesTheEditorsNewerTestStanding) {
  const catalog_state::HostConnection reached{catalog_state::HostConnectionState::Connected, "Connected"};
  app_.project_dialogs.host_states["h1"] = reached;
  // Starts from another view, so that the toggle below brings Projects into view, which is what
  // starts the list's own test.
  app_.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;
  ASSERT_FALSE(
      send(workspace::ToggleWindowSidePanelView{runtime::WindowId{1}, runtime::SidePanelView::Projects})
          .empty())
      << "the tested host is tested again";
  // A copy taken before the editor is used: the list's answer carries the host it tested instead
  // of a generation.
  const projects::CatalogHost host = app_.project_catalog.ssh_hosts.front();

  send(EditSshHost{"h1"});
  ASSERT_FALSE(send(TestSshHost{}).empty());
  send(SshHostTestFinished{"h1", "Connected", 2, editor()->form.generation});
  send(CloseSshHostForm{});
  // Arrives last but belongs to the test that was started first, so the failure must not replace
  // the mark from the editor.
  send(SshHostRechecked{host, "ssh: connect to host box port 22: No route to host", 3});
  EXPECT_EQ(app_.project_dialogs.host_states.at("h1"), reached);
}

// A new host tested and dropped leaves no mark behind for an id no host has.
TEST_F(SshHostEditorTest, ACancelledNewHostLeavesNoMark) {
  send(AddSshHost{});
  fill_manual("Build", "build.example", "dev", "");
  ASSERT_FALSE(send(TestSshHost{}).empty());
  // Copied out of the form, because closing the editor destroys the form and the id is needed
  // afterwards. A new host has no saved id, so the test supplies one.
  const std::optional<std::string> tested = editor()->form.tested_id;
  ASSERT_TRUE(tested);
  send(SshHostTestFinished{*tested, "Connected", 2, editor()->form.generation});
  // Checks that the mark was there, or its absence after the cancel would prove nothing.
  ASSERT_TRUE(app_.project_dialogs.host_states.contains(*tested));
  send(CloseSshHostForm{});
  EXPECT_FALSE(app_.project_dialogs.host_states.contains(*tested));
}

TEST(CatalogSaveJobs, WithoutAConfigurationFolderNothingIsWritten) {
  // The jobs take an optional folder; without one they return the same error whichever edit was
  // asked for.
  const projects::LoadedCatalog empty;
  const std::vector<CatalogSaveResult> results = {
      save_catalog_edit_job(std::nullopt, empty, {projects::catalog_edit::RemoveProject{"p"}}),
      remove_ssh_host_with_projects_job(std::nullopt, empty, "h"),
      remove_project_job(std::nullopt, empty, "p"),
  };
  for (const CatalogSaveResult& result : results) EXPECT_EQ(result, fail(std::string(kNoConfigFolder)));
}

TEST(CatalogSaveJobs, AMissingFileIsCreatedFromAnEmptyLoadAndGoneEntriesAreNamed) {
  testing_support::TempFolder config;
  const projects::LoadedCatalog empty;
  // The job looks for the project before it writes, so the failed removal does not create the
  // file.
  EXPECT_EQ(remove_project_job(config.path(), empty, "p9"),
            fail(std::string("project 'p9' no longer exists")));
  EXPECT_FALSE(fs::exists(config.path() / "projects.toml"));

  const projects::CatalogProject added{projects::catalog_target::Local{}, "p1", "One", "/one"};
  // A missing file agrees with an empty load, so it does not count as changed on disk and the save
  // creates it.
  CatalogSaveResult saved =
      save_catalog_edit_job(config.path(), empty, {projects::catalog_edit::AddProject{added}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->projects, std::vector<projects::CatalogProject>{added});
  auto reread = projects::load_project_catalog(config.path() / "projects.toml");
  ASSERT_TRUE(reread);
  // The result handed back to the app and the file as read again must agree, since the app
  // installs the result without a reload.
  EXPECT_EQ(reread->catalog.projects, saved->projects);
}

}  // namespace
}  // namespace velbrin::project_catalog
