// The SSH host editor's connection test and the project editor's folder browser against a private
// OpenSSH server on a loopback port.

#include <gtest/gtest.h>
#include <pwd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../support/blocking_jobs.h"
#include "../support/user_ssh_folder.h"
#include "app/app_update.h"
#include "testing/loopback_sshd.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"
#include "workspace/side_panel_messages.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
namespace browse = projects::folder_browse;
using catalog_state::HostConnectionState;

// Nothing listens on the loopback tcpmux port.
constexpr std::uint16_t kClosedPort = 1;

// Each test gets its own server, HOME and configuration folder, and a catalog of four hosts: two
// reached through an alias, one by typed address, and one on a port where nothing listens. The
// marks that connection tests leave are in host_states, keyed by host id.
class ProjectHostSshd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = std::make_unique<testing_support::LoopbackSshd>();
    ASSERT_TRUE(sshd_->running());
    sshd_->use_client();
    test_support::write_user_ssh_folder(home_.path() / ".ssh", *sshd_);
    browse_ = sshd_->home() / "browse";
    for (const char* name : {"Beta", "alpha"}) fs::create_directories(browse_ / name);
    std::ofstream(browse_ / "notes.txt") << "not a folder";

    namespace c = projects::connection;
    // The tests name hosts by these ids. h-config and h-loop reach the same server through
    // different aliases, and h-direct reaches it with no alias at all.
    app_.project_catalog.ssh_hosts = {
        {"h-config", "Through the wrapper", c::Alias{testing_support::kSshHostAlias, std::nullopt}},
        {"h-loop", "Loop alias", c::Alias{"loop", std::nullopt}},
        {"h-direct", "Typed",
         c::Direct{"127.0.0.1", sshd_->user(), static_cast<std::uint16_t>(sshd_->port())}},
        {"h-closed", "Closed port", c::Direct{"127.0.0.1", sshd_->user(), kClosedPort}}};
    std::ofstream(config_.path() / "projects.toml") << "";
    // The main window is registered by hand, without a WindowOpened message, so setting up does
    // not itself bring the Projects view into view.
    app_.window_states[runtime::WindowId{1}];
    app_.main_window = runtime::WindowId{1};
  }

  // Finishes the update's follow-up work before returning, so a connection test or folder listing
  // has its result by the next line.
  void send(runtime::AppMessage message) {
    test_support::settle(app_, app::app_update(app_, std::move(message), context_), context_);
  }
  const projects::SshHostForm& host_form() const { return app_.project_dialogs.ssh_host_editor->form; }
  const projects::ProjectForm& project() const { return *app_.project_dialogs.project_editor; }

  // HOME is the temporary folder during a test, so the signed-in user's home is looked up in the
  // password database.
  static std::string server_home() {
    const passwd* entry = ::getpwuid(::geteuid());
    std::string home = entry ? entry->pw_dir : "/";
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    return home;
  }

  // The server's own host key as a known_hosts entry takes it: type and key.
  std::string host_key_line() const {
    std::ifstream in(sshd_->host_public_key());
    std::string type, key;
    in >> type >> key;
    // A public key file may end in a comment; reading two words leaves it out.
    return type + " " + key;
  }
  // Opens the host's form, runs its connection test and returns the status shown there, or an
  // empty string if there is none. The editor stays open, so a test that needs it closed sends
  // CloseSshHostForm itself.
  std::string tested(const std::string& host_id) {
    send(project_catalog::EditSshHost{host_id});
    send(project_catalog::TestSshHost{});
    EXPECT_FALSE(host_form().testing);
    return host_form().status.value_or("");
  }

  testing_support::TempFolder home_;
  testing_support::TempFolder config_;
  testing_support::ScopedVariable home_at_{"HOME", home_.path().string()};
  // PATH is set to the value it already has, before SetUp calls use_client. The fallback covers an
  // unset PATH, where a string built from getenv's null would be undefined behaviour.
  testing_support::ScopedVariable path_at_{"PATH",
                                           std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"};
  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  fs::path browse_;
  app::App app_;
  app::UpdateContext context_{.config_dir = config_.path()};
};

TEST_F(ProjectHostSshd, TheConnectionTestReportsWhatTheServerSaid) {
  EXPECT_EQ(tested("h-config"), "Connected");
  EXPECT_EQ(app_.project_dialogs.host_states.at("h-config").state, HostConnectionState::Connected);

  // The host keeps why it failed, for its row in the sidebar.
  const std::string refused = tested("h-closed");
  EXPECT_FALSE(refused.empty());
  EXPECT_EQ(app_.project_dialogs.host_states.at("h-closed"),
            (catalog_state::HostConnection{HostConnectionState::Unreachable, refused}));

  // Truncating the file leaves the server no key to accept. It is read at each sign-in, so the
  // next test sees the change without a restart.
  std::ofstream(sshd_->folder() / "authorized_keys", std::ios::trunc).flush();
  EXPECT_EQ(tested("h-config"), "Authentication required");
  EXPECT_EQ(app_.project_dialogs.host_states.at("h-config"),
            (catalog_state::HostConnection{HostConnectionState::AuthRequired, "Authentication required"}));

  // The client checks the host key before it signs in, so the result is Unreachable and no longer
  // AuthRequired, although authorized_keys is still empty.
  sshd_->distrust_host_key();
  EXPECT_FALSE(tested("h-config").empty());
  EXPECT_EQ(app_.project_dialogs.host_states.at("h-config").state, HostConnectionState::Unreachable);
}

// A host's mark is what a test found then: when the Projects view comes into view again, a tested
// host is tested again, and one whose key changed since (ssh refuses it) no longer reads
// "Connected". A host never tested is not reached unasked.
TEST_F(ProjectHostSshd, AHostWhoseKeyChangedIsNoLongerShownConnectedWhenTheListShowsAgain) {
  EXPECT_EQ(tested("h-config"), "Connected");
  send(project_catalog::CloseSshHostForm{});
  // Set directly, so that the toggle below changes the view to Projects instead of acting on a
  // view already showing.
  app_.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;

  sshd_->distrust_host_key();
  send(workspace::ToggleWindowSidePanelView{runtime::WindowId{1}, runtime::SidePanelView::Projects});
  const catalog_state::HostConnection& mark = app_.project_dialogs.host_states.at("h-config");
  EXPECT_EQ(mark.state, HostConnectionState::Unreachable) << mark.message;
  EXPECT_FALSE(mark.message.empty());
  // h-direct has had no test, so it must have no entry at all, not even a failed one.
  EXPECT_FALSE(app_.project_dialogs.host_states.contains("h-direct"));

  // Trusted again, the next showing finds it connected.
  std::ofstream(sshd_->known_hosts(), std::ios::trunc)
      << testing_support::kSshHostAlias << " " << host_key_line() << "\n";
  // The list has to leave view first, as it is its coming into view that starts the tests again.
  send(workspace::ToggleWindowSidePanelView{runtime::WindowId{1}, runtime::SidePanelView::AgentDock});
  send(workspace::ToggleWindowSidePanelView{runtime::WindowId{1}, runtime::SidePanelView::Projects});
  EXPECT_EQ(app_.project_dialogs.host_states.at("h-config"),
            (catalog_state::HostConnection{HostConnectionState::Connected, "Connected"}));
}

// A window that opens on the Projects view brings the list into view as well; a detached window,
// which opens without its side panel, does not.
TEST_F(ProjectHostSshd, AWindowOpeningOnTheProjectsTestsTheTestedHostsAgain) {
  EXPECT_EQ(tested("h-config"), "Connected");
  send(project_catalog::CloseSshHostForm{});
  // The key is distrusted before either window opens, so a mark that still reads Connected shows
  // that no new test was run.
  sshd_->distrust_host_key();

  struct Case {
    const char* name;
    runtime::WindowKind kind;
    HostConnectionState after;
  };
  // The detached window has to come first: once the main window has caused a new test the mark is
  // Unreachable, and the detached case could no longer find it Connected.
  const std::vector<Case> cases = {
      {"a detached window", runtime::WindowKind::Detached, HostConnectionState::Connected},
      {"a main window", runtime::WindowKind::Main, HostConnectionState::Unreachable}};
  // Window 1 is the fixture's main window, so the two cases open windows 2 and 3.
  std::uint64_t next_window = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    send(runtime::WindowOpened{std::nullopt, runtime::WindowId{next_window++}, c.kind});
    EXPECT_EQ(app_.project_dialogs.host_states.at("h-config").state, c.after);
    EXPECT_FALSE(app_.project_dialogs.host_states.contains("h-direct"));
  }
}

TEST_F(ProjectHostSshd, TheProjectEditorBrowsesTheHostsFolders) {
  // The same steps run through an alias and through a typed address, user and port, so both kinds
  // of connection must list alike.
  for (const char* host : {"h-loop", "h-direct"}) {
    send(project_catalog::AddProjectForTarget{true, host});
    send(project_catalog::BrowseProjectFolder{});
    ASSERT_TRUE(std::holds_alternative<browse::Loaded>(project().browse)) << host;
    // A new project has no folder yet, so browsing starts at the signed-in user's home and fills
    // that in as the directory.
    EXPECT_EQ(project().directory, server_home());

    send(project_catalog::ProjectEditorTextChanged{browse_.string(), true});
    send(project_catalog::BrowseProjectFolder{});
    ASSERT_TRUE(std::holds_alternative<browse::Loaded>(project().browse));
    std::vector<std::string> folders = std::get<browse::Loaded>(project().browse).folders;
    // Sorted here so the check does not depend on the order of the listing. The sort goes by
    // bytes, which puts "Beta" before "alpha"; notes.txt must not appear.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"Beta", "alpha"}));

    send(project_catalog::OpenProjectSubfolder{"alpha"});
    EXPECT_EQ(project().directory, (browse_ / "alpha").string());
    // Opening a folder also names the project after it.
    EXPECT_EQ(project().name, "alpha");
    // The request is copied from the state being checked, so this compares just the kind of result
    // and its empty folder list.
    EXPECT_EQ(project().browse, (projects::FolderBrowseState{
                                    browse::Loaded{std::get<browse::Loaded>(project().browse).request, {}}}));
    send(project_catalog::ProjectFolderUp{});
    EXPECT_EQ(project().directory, browse_.string());

    // The failure stays within this form: the next host starts from a new AddProjectForTarget and
    // must load again.
    send(project_catalog::OpenProjectSubfolder{"nothing-here"});
    ASSERT_TRUE(std::holds_alternative<browse::Failed>(project().browse));
    EXPECT_EQ(std::get<browse::Failed>(project().browse).message, "Path not found");
  }
}

}  // namespace
}  // namespace velbrin::panes
