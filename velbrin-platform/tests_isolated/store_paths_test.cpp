// Runs with the process's folders under an isolated root, so the named store paths can be
// checked without touching the user's own folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "app_paths/app_paths.h"
#include "app_paths/config_candidates.h"
#include "stores/hidden_prompts.h"
#include "stores/launch_config.h"
#include "stores/mru_store.h"
#include "stores/recent_live_shares.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"
#include "stores/scheduled_inputs_store.h"
#include "stores/session_state.h"
#include "stores/testloop_hints.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {
namespace fs = std::filesystem;

// Selects the isolated root before the first test runs. The root is static so that tests can read
// it without the object, while the temporary folder is a member and so lasts as long as the
// environment does.
class IsolatedFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    auto selected = select_isolated_root((temp_.path() / "root").string());
    ASSERT_TRUE(selected) << selected.error().message;
    root = *selected;
  }
  static inline fs::path root;

 private:
  testing_support::TempFolder temp_;
};

// Registration happens during static initialisation, ahead of the test run. The framework takes
// ownership of the object and deletes it, so nothing here may.
[[maybe_unused]] auto* const kIsolated = ::testing::AddGlobalTestEnvironment(new IsolatedFolders);

// One row per store: the word used for it in log lines, the function that yields its path, and
// where that path must lie. Both tests walk the same rows, so a new store is covered by adding
// one.
struct StorePath {
  const char* word;
  // A function object rather than a plain pointer, since the launch configuration row needs a
  // lambda to pick the path out of a larger result.
  std::function<std::optional<fs::path>()> path;
  const char* folder;  // under the root
  const char* file;    // empty for a folder store
};

const std::vector<StorePath>& store_paths() {
  static const std::vector<StorePath> paths = {
      {"MRU", stores::mru_path, "data", "mru.txt"},
      {"recent-store", stores::recent_store_path, "data", "recent_sessions.json"},
      {"recent-locations", stores::recent_locations_path, "data", "recent_locations.json"},
      {"scheduled-input", stores::scheduled_inputs_path, "data", "scheduled_inputs.json"},
      {"recent-live-shares", stores::recent_live_shares_path, "data", "recent_live_shares.json"},
      {"launch-config", [] { return stores::launch_config_path().path; }, "config", "launch_config.json"},
      {"hint-store", stores::testloop_hints_path, "data", "testloop_hints.json"},
      {"hidden-common-prompts", stores::hidden_common_prompts_path, "data", "hidden_common_prompts.json"},
      {"session", stores::session_state_dir, "data/sessions", ""},
  };
  return paths;
}

TEST(StorePaths, EachStoreLiesInItsFolderWhichIsCreated) {
  for (const auto& store : store_paths()) {
    SCOPED_TRACE(store.word);
    ::testing::internal::CaptureStderr();
    // The call sits between starting and ending the capture, so that anything it logs belongs to
    // this store. The folder check below relies on this call having created the folder.
    const auto path = store.path();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const fs::path folder = IsolatedFolders::root / store.folder;
    // A row with an empty file name stands for a whole folder, so the expected path is then the
    // folder itself: `session` gives root/data/sessions.
    EXPECT_EQ(path, *store.file ? folder / store.file : folder);
    EXPECT_TRUE(fs::is_directory(folder));
  }
}

TEST(StorePaths, AFolderThatCannotBeCreatedIsLoggedWithTheStoreWordAndThePathKept) {
  const fs::path root = IsolatedFolders::root;
  // Plain files where the data and configuration folders should be.
  for (const char* name : {"data", "config"}) {
    // The rename throws if the folder is missing, so both folders must exist by now. Their
    // contents are kept under the ".saved" name.
    fs::rename(root / name, root / (std::string(name) + ".saved"));
    // The temporary stream closes at the end of the statement, so the blocking file is on disk
    // before a store is asked for its path. It also blocks data/sessions, whose parent is now a
    // plain file.
    std::ofstream(root / name) << "not a folder";
  }
  for (const auto& store : store_paths()) {
    SCOPED_TRACE(store.word);
    ::testing::internal::CaptureStderr();
    const auto path = store.path();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    const fs::path folder = root / store.folder;
    // The path is the same as in the successful case: a failed folder creation is reported but
    // does not change the answer.
    EXPECT_EQ(path, *store.file ? folder / store.file : folder);
    const std::string expected_start =
        std::string("[velbrin-platform] failed to create ") + store.word + " dir " + folder.string() + ": ";
    // Only the start is compared, because the text after the last colon is the reason for the
    // failure.
    EXPECT_TRUE(logged.starts_with(expected_start)) << logged;
    EXPECT_TRUE(logged.ends_with("\n")) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  }
  // The root is shared by all tests in the process, so the real folders are put back. The plain
  // file has to go first to free the name.
  for (const char* name : {"data", "config"}) {
    fs::remove(root / name);
    fs::rename(root / (std::string(name) + ".saved"), root / name);
  }
}

TEST(ConfigFileCandidates, AnIsolatedSessionNeverLooksIntoExamples) {
  testing_support::TempFolder work;
  fs::create_directories(work.path() / "examples");
  std::ofstream(work.path() / "examples" / "profiles.toml") << "[[profile]]\nname = \"x\"\n";
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process. It is changed just for the one call and
  // restored before the check, so a failed expectation cannot leave later tests in a temporary
  // folder.
  fs::current_path(work.path());
  const auto candidates = config_file_candidates("profiles.toml");
  fs::current_path(previous);
  // The example file does exist in the working folder, so a lookup there would show up as a second
  // candidate.
  EXPECT_EQ(candidates, std::vector<fs::path>{IsolatedFolders::root / "config" / "profiles.toml"});
}

}  // namespace
}  // namespace velbrin
