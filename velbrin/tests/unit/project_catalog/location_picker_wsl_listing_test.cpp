// A WSL picker browses folders through wsl.exe; a stand-in that runs the command here, in a home
// folder of its own, plays the distribution.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../../support/blocking_jobs.h"
#include "app/app_update.h"
#include "project_catalog/location_picker/listing.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::project_catalog {
namespace {

namespace fs = std::filesystem;

// wsl.exe -d <name> [--cd ~] --exec <command...>: runs the command in $HOME when asked to start
// there; a distribution named "Gone" is not installed.
constexpr const char* kStandIn = R"(#!/bin/sh
[ "$2" = Gone ] && { echo "There is no distribution with the supplied name." >&2; exit 1; }
shift 2
if [ "$1" = --cd ]; then cd "$HOME" || exit 1; shift 2; fi
[ "$1" = --exec ] && shift
exec "$@"
)";

class WslPickerListing : public ::testing::Test {
 protected:
  WslPickerListing()
      : path_("PATH", (programs_.path().string() + ":" + std::getenv("PATH"))),
        home_("HOME", home_folder_.path().string()) {
    const fs::path program = programs_.path() / "wsl.exe";
    // The stream is a temporary and closes here, so the script is fully written before it is made
    // executable and run.
    std::ofstream(program) << kStandIn;
    ::chmod(program.c_str(), 0755);
    // One nested folder, one folder whose name a shell would run as a command, and one plain file
    // that must not appear among the entries.
    fs::create_directories(home_folder_.path() / "alpha" / "inner");
    fs::create_directories(home_folder_.path() / "$(touch pwned)");
    std::ofstream(home_folder_.path() / "notes.txt") << "not a folder";
    app_.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Wsl,
                                                         .wsl_distributions = {"Gone", "Debian"},
                                                         .wsl_selection = 1};
  }

  // Settles the returned task, so the listing has already been applied to the picker when this
  // returns.
  void send(runtime::AppMessage message) {
    test_support::settle(app_, app::app_update(app_, std::move(message), context_), context_);
  }

  // The order matters: members are built from top to bottom, and both variables read the paths of
  // the folders above them. On destruction the variables go first, while the folders still exist.
  testing_support::TempFolder programs_;
  testing_support::TempFolder home_folder_;
  testing_support::ScopedVariable path_;
  testing_support::ScopedVariable home_;
  app::App app_;
  app::UpdateContext context_;
};

TEST_F(WslPickerListing, TheHomeFolderAndItsEntriesAreListedInsideTheDistribution) {
  send(StartRemoteBrowsing{});
  // Refers to the live picker, so the checks after each later send see the new state.
  const catalog_state::LocationPicker& picker = *app_.location_picker;
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Ready);
  EXPECT_EQ(picker.path, "~");
  // notes.txt is left out because only folders are listed, and "$" sorts before "a".
  EXPECT_EQ(picker.entries, (std::vector<std::string>{"$(touch pwned)", "alpha"}));
  EXPECT_TRUE(location_picker_can_start(picker));

  send(OpenFolderEntry{"alpha"});
  EXPECT_EQ(picker.path, "~/alpha");
  EXPECT_EQ(picker.entries, std::vector<std::string>{"inner"});
  send(OpenFolderEntry{".."});
  EXPECT_EQ(picker.path, "~");
  // A folder name reaches ls as one argument, never read by a shell.
  send(OpenFolderEntry{"$(touch pwned)"});
  EXPECT_EQ(picker.path, "~/$(touch pwned)");
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Ready);
  EXPECT_TRUE(picker.entries.empty());

  const std::string typed = (home_folder_.path() / "alpha").string();
  send(PickerPathChanged{typed});
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Ready);  // typed remote paths wait for Enter
  // Editing the path drops the old entries at once, since they belong to the previous folder.
  EXPECT_TRUE(picker.entries.empty());
  send(OpenTypedPath{});
  EXPECT_EQ(picker.path, typed);
  EXPECT_EQ(picker.entries, std::vector<std::string>{"inner"});
  // If a shell had read the folder name while working in the home folder, touch would have created
  // this file.
  EXPECT_FALSE(fs::exists(home_folder_.path() / "pwned"));
}

TEST_F(WslPickerListing, FailuresOfTheDistributionAreShownAsTheyCome) {
  app_.location_picker->wsl_selection = 0;
  send(StartRemoteBrowsing{});
  EXPECT_EQ(app_.location_picker->status, catalog_state::PickerStatus::Failed);
  EXPECT_EQ(app_.location_picker->failure, "WSL distro 'Gone' is not available");

  // Switching to the installed distribution makes the missing folder the only cause of the second
  // failure, whose text replaces the first.
  app_.location_picker->wsl_selection = 1;
  send(PickerPathChanged{(home_folder_.path() / "missing").string()});
  send(OpenTypedPath{});
  EXPECT_EQ(app_.location_picker->status, catalog_state::PickerStatus::Failed);
  EXPECT_EQ(app_.location_picker->failure, "Path not found");
}

}  // namespace
}  // namespace velbrin::project_catalog
