// The web client in the system's Chromium, driven by playwright-core, against a host started here on
// loopback over real Manager folders.

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "manager_run_fixture.h"
#include "manager_storage_test_support.h"
#include "questioned_managers.h"
#include "testing/temp_folder.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

namespace fs = std::filesystem;

// Wraps an argument in single quotes so that the shell passes spaces and other special characters
// through untouched. The text must not contain a single quote itself.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs one scenario of the browser script on the page at `workbench`; its failures are printed by
// the script. The script's own API calls use `key`, which goes through the environment, never on a
// command line.
void run_script(const std::string& scenario, const std::string& workbench, const std::string& key,
                const std::string& extra = {}) {
  const fs::path client = VELBRIN_BROWSER_CLIENT_DIR;
  for (const char* package : {"playwright-core", "axe-core"}) {
    // A missing package counts as a failure, not a skip. GTEST_FAIL returns from this function
    // only, so the calling test goes on after it.
    if (!fs::exists(client / "node_modules" / package))
      GTEST_FAIL() << package << " is not installed; run scripts/install-deps";
  }
  if (!fs::exists("/usr/bin/chromium")) GTEST_FAIL() << "chromium is not installed; run scripts/install-deps";
  // A new, empty browser profile for each run keeps cookies and stored state of one scenario out
  // of the next. It lasts until this function returns, after the script has ended.
  testing_support::TempFolder profile;
  // The script reads its arguments by position: scenario, page address, profile folder and, when
  // given, the extra text. The scenario is not quoted, so it has to be a plain word.
  const std::string command = "node " + quoted((client / "web_client_check.mjs").string()) + " " + scenario +
                              " " + quoted(workbench) + " " + quoted(profile.path().string()) +
                              (extra.empty() ? "" : " " + quoted(extra));
  ::setenv("VELBRIN_WORKBENCH_KEY", key.c_str(), 1);
  // Blocks until the script ends. The child inherits the environment, so the key has to be set
  // before this call, and it is removed straight afterwards.
  const int status = std::system(command.c_str());
  ::unsetenv("VELBRIN_WORKBENCH_KEY");
  // The exit code means something only after a normal exit, so this comes first; it also catches
  // the -1 that std::system returns when no child could be started.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "scenario " << scenario;
}

// The page gets a fresh start code, as the desktop hands it one.
void run_scenario(const std::string& scenario, const testing_web::RunningHost& host,
                  const std::string& extra = {}) {
  run_script(scenario, host.new_workbench(), host.key, extra);
}

// The host's initializer reads managers.root, so `managers` has to come first. Destruction runs
// the other way round: the host goes before the folders it serves.
struct SavedManagers {
  manager::storage_testing::TwoManagers managers;
  testing_web::RunningHost host{WebHostOptions{managers.root, std::nullopt, std::nullopt, 0}};
};

TEST(WebClientBrowser, ShowsTheWorkbenchAndSavesAGoal) {
  SavedManagers saved;
  run_scenario("workbench", saved.host);
}

TEST(WebClientBrowser, UnconfirmedChangeIsRetriedUnchangedAndStaleOneIsDropped) {
  SavedManagers saved;
  run_scenario("frozen", saved.host);
}

TEST(WebClientBrowser, PageWithoutTheRightKeyIsRefused) {
  SavedManagers saved;
  run_scenario("refused", saved.host);
}

TEST(WebClientBrowser, TheStartCodeOpensTheWorkbenchOnce) {
  SavedManagers saved;
  run_scenario("startcode", saved.host);
}

TEST(WebClientBrowser, AClosedTabIsReopenedFromTheDesktopAndAPastedAddressWorksAtOnce) {
  SavedManagers saved;
  // The extra address is made before run_scenario asks for its own, so the script starts with two
  // separate addresses, the extra one being the older.
  run_scenario("reopen", saved.host, saved.host.new_workbench());
}

TEST(WebClientBrowser, ViewSwitchesAndDialogsLeaveTheFocusWhereTheKeyboardWasWorking) {
  SavedManagers saved;
  run_scenario("keyboard", saved.host);
}

TEST(WebClientBrowser, ThePageFileTheDesktopHandsOverSignsTheBrowserIn) {
  manager::storage_testing::TwoManagers managers;
  testing_support::TempFolder pages;
  WebHostOptions options{managers.root, std::nullopt, std::nullopt, 0};
  // SavedManagers sets no launch folder, so this test builds its host itself. The temporary folder
  // is declared before the host and so outlives it.
  options.launch_dir = pages.path() / "workbench";
  testing_web::RunningHost host(options);
  auto page = host.handle->new_workbench_page();
  ASSERT_TRUE(page) << page.error();
  run_script("launchpage", host.new_workbench(), host.key, "file://" + page->string());
  // Checked only after the script has used the page: by then the file must be gone from disk.
  EXPECT_FALSE(fs::exists(*page)) << "the page outlived its code";
}

TEST(WebClientBrowser, AnExpiredStartCodeIsRefused) {
  manager::storage_testing::TwoManagers managers;
  WebHostOptions options{managers.root, std::nullopt, std::nullopt, 0};
  // With a lifetime of zero a code has already run out when it is handed over, so the test needs
  // no waiting.
  options.start_code_lifetime = std::chrono::milliseconds(0);
  auto started = start_orchestrator_web_server(options);
  ASSERT_TRUE(started) << started.error();
  auto workbench = (*started)->new_workbench_address();
  ASSERT_TRUE(workbench) << workbench.error();
  // The key is empty, so this scenario has to work without API calls of its own. `started` stays
  // in scope, which keeps the server up while the script runs.
  run_script("expired", *workbench, "");
}

TEST(WebClientBrowser, SharedTablesAndSnapshotPage) {
  SavedManagers saved;
  run_scenario("model", saved.host);
}

TEST(WebClientBrowser, AnswersAPendingQuestion) {
  testing_web::QuestionedManagers questioned;
  // The host is declared after the Managers whose root it reads, and so is destroyed before them.
  testing_web::RunningHost host(WebHostOptions{questioned.m.root, std::nullopt, std::nullopt, 0});
  run_scenario("answer", host);
}

// An empty registry beside a catalog of two local projects, "App" and "Web" (identifiers "App-id"
// and "Web-id"), and no desktop session host.
struct CatalogHost {
  testing_support::TempFolder temp;
  // Resolves symbolic links, which requires the folder to exist already. It must be declared
  // between `temp` and `host`, because start() runs as the initializer of `host` and uses `base`.
  fs::path base = fs::canonical(temp.path());
  testing_web::RunningHost host = start();

  testing_web::RunningHost start() {
    fs::create_directories(base / "registry");
    std::string catalog = "version = 2\n";
    // The loop variable is a std::string, not a character pointer, so that the + chains below join
    // text.
    for (const std::string name : {"App", "Web"}) {
      const fs::path folder = base / name;
      fs::create_directories(folder);
      catalog += "\n[[project]]\nid = \"" + name + "-id\"\nname = \"" + name + "\"\npath = \"" +
                 folder.string() + "\"\ntarget = \"local\"\n";
    }
    // Written before the host is constructed, so the catalog is complete from the host's first
    // moment.
    manager::storage_testing::write_file(base / "projects.toml", catalog);
    // Returned as a temporary, which C++17 constructs directly in the member, so the running host
    // is never moved.
    return testing_web::RunningHost(
        WebHostOptions{base / "registry", std::nullopt, base / "projects.toml", 0});
  }
};

TEST(WebClientBrowser, CreatesAnOrchestratorLinksProjectsAndAddsAGoalAndATask) {
  CatalogHost catalog;
  // The "planner" path is only named here, not created, in contrast to the test below where a file
  // already occupies the chosen path.
  run_scenario("create", catalog.host, (catalog.base / "planner").string());
}

TEST(WebClientBrowser, AFailedLaunchIsShownInsteadOfTheWaitingPhase) {
  CatalogHost catalog;
  run_scenario("launch", catalog.host, (catalog.base / "planner").string());
}

TEST(WebClientBrowser, CreatingWhereAFileStandsSaysSoAndKeepsNothingFrozen) {
  CatalogHost catalog;
  // An ordinary file takes the place of the folder, so the path exists but cannot serve as a
  // directory.
  manager::storage_testing::write_file(catalog.base / "notes", "a file, not a folder\n");
  run_scenario("filedirectory", catalog.host, (catalog.base / "notes").string());
}

TEST(WebClientBrowser, SecondaryTextsMeetTheContrastMinimum) {
  SavedManagers saved;
  run_scenario("contrast", saved.host);
}

TEST(WebClientBrowser, EveryPageOfTheWorkbenchPassesTheAccessibilityRules) {
  SavedManagers saved;
  run_scenario("accessibility", saved.host);
}

TEST(WebClientBrowser, TheIconIsServed) {
  SavedManagers saved;
  run_scenario("favicon", saved.host);
}

}  // namespace
}  // namespace velbrin::orchestrator_web
