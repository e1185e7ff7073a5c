// The location picker browses the folders of an SSH host over SFTP, reached through an alias of
// the user's SSH configuration or a typed destination, against a private OpenSSH server on a
// loopback port; a refused sign-in asks for a password and wipes a refused one.

#include <gtest/gtest.h>
#include <pwd.h>

#include <filesystem>
#include <fstream>

#include "../support/blocking_jobs.h"
#include "../support/user_ssh_folder.h"
#include "app/app_update.h"
#include "project_catalog/location_picker/listing.h"
#include "testing/loopback_sshd.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::panes {
namespace {

namespace fs = std::filesystem;
using catalog_state::PickerStatus;

// SetUp starts a private server and writes a .ssh folder for it below a temporary HOME, so the
// aliases the picker loads come from there and not from the account running the test. Without sshd
// the test is skipped before any member that needs the server is used.
class PickerSshListing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = std::make_unique<testing_support::LoopbackSshd>();
    ASSERT_TRUE(sshd_->running());
    test_support::write_user_ssh_folder(home_.path() / ".ssh", *sshd_);
    browse_ = sshd_->home() / "browse";
    for (const char* name : {".hidden", "Beta", "alpha"}) fs::create_directories(browse_ / name);
    std::ofstream(browse_ / "notes.txt") << "not a folder";
  }

  // Settles the work the update returns before going on, so a test can check the picker right
  // after a send without polling.
  void send(runtime::AppMessage message) {
    test_support::settle(app_, app::app_update(app_, std::move(message), context_), context_);
  }
  const catalog_state::LocationPicker& picker() const { return *app_.location_picker; }

  // Taken from the password database because HOME points at the temporary folder here, while the
  // server signs in the real user. Trailing slashes go, so "/home/u/" becomes "/home/u", but a
  // lone "/" stays.
  static std::string server_home() {
    const passwd* entry = ::getpwuid(::geteuid());
    std::string home = entry ? entry->pw_dir : "/";
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    return home;
  }

  // home_ comes before home_at_, whose initializer reads its path. The server comes before app_,
  // so on destruction the app goes first.
  testing_support::TempFolder home_;
  testing_support::ScopedVariable home_at_{"HOME", home_.path().string()};
  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  fs::path browse_;
  app::App app_;
  app::UpdateContext context_;
};

TEST_F(PickerSshListing, AnAliasOpensAtTheHostsHomeAndTypedFoldersListTheirSubfolders) {
  send(project_catalog::OpenLocationPicker{2});
  ASSERT_TRUE(picker().ssh_aliases_loaded);
  ASSERT_EQ(picker().ssh_aliases.size(), 1u);
  send(project_catalog::PickSshAlias{"loop"});
  EXPECT_EQ(picker().status, PickerStatus::Ready) << picker().failure.value_or("");
  EXPECT_EQ(picker().path, server_home());
  EXPECT_TRUE(project_catalog::location_picker_can_start(picker()));

  send(project_catalog::PickerPathChanged{browse_.string()});
  send(project_catalog::OpenTypedPath{});
  // The order ignores case: by bytes "Beta" would come before "alpha". Hidden folders are listed,
  // and the plain file notes.txt is left out.
  EXPECT_EQ(picker().entries, (std::vector<std::string>{".hidden", "alpha", "Beta"}));
  send(project_catalog::OpenFolderEntry{"alpha"});
  EXPECT_EQ(picker().path, (browse_ / "alpha").string());
  // An empty folder is a successful listing, so a project can still be started in it.
  EXPECT_TRUE(picker().entries.empty());
  EXPECT_TRUE(project_catalog::location_picker_can_start(picker()));

  send(project_catalog::OpenFolderEntry{"nothing-here"});
  EXPECT_EQ(picker().status, PickerStatus::Failed);
  EXPECT_EQ(picker().failure, "Path not found");
}

TEST_F(PickerSshListing, ATypedDestinationIsListedWithItsUserAndPort) {
  send(project_catalog::OpenLocationPicker{2});
  send(project_catalog::SshDestinationChanged{sshd_->user() + "@127.0.0.1:" + std::to_string(sshd_->port())});
  ASSERT_FALSE(picker().ssh_alias_selection);
  send(project_catalog::ConnectSshDestination{});
  EXPECT_TRUE(picker().custom_destination);
  EXPECT_EQ(picker().status, PickerStatus::Ready) << picker().failure.value_or("");
  EXPECT_EQ(picker().path, server_home());
}

TEST_F(PickerSshListing, RefusedKeysAskForAPasswordAndARefusedPasswordIsWiped) {
  // With its key file gone the alias still leads to the server, which then refuses the sign-in, so
  // the status is AuthNeeded and not Failed.
  fs::remove(home_.path() / ".ssh" / "id_ed25519");
  send(project_catalog::OpenLocationPicker{2});
  send(project_catalog::PickSshAlias{"loop"});
  EXPECT_EQ(picker().status, PickerStatus::AuthNeeded);
  EXPECT_EQ(picker().failure, "Enter a username and password to retry");

  // This server takes no passwords.
  send(project_catalog::SshFieldChanged{"not the password", 3});
  // Opening the path again retries with the password just typed; the changed message tells a
  // refused password from the first request for one.
  send(project_catalog::OpenTypedPath{});
  EXPECT_EQ(picker().status, PickerStatus::AuthNeeded);
  EXPECT_EQ(picker().failure, "Authentication failed — check the username and password");
  EXPECT_TRUE(picker().ssh_password.empty());
}

}  // namespace
}  // namespace velbrin::panes
