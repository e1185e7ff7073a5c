/*
 * Checks which paths are offered for a configuration file: one in the configuration folder, or
 * none when there is no such folder. The first test passes the paths in, the second uses the paths
 * of the process while it stands in another working folder.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "app_paths/config_candidates.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {
namespace fs = std::filesystem;

TEST(ConfigFileCandidates, OnlyTheConfigurationFolder) {
  const fs::path config = "/home/ana/.config/velbrin";
  AppPaths ordinary;
  ordinary.config_dir = config;
  struct Case {
    const char* label;
    AppPaths paths;
    std::vector<fs::path> expected;
  };
  const Case cases[] = {
      {"ordinary", ordinary, {config / "profiles.toml"}},
      {"isolated", isolated_app_paths("/tmp/iso"), {fs::path("/tmp/iso") / "config" / "profiles.toml"}},
      {"no configuration folder", AppPaths{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(config_file_candidates(c.paths, "profiles.toml"), c.expected);
  }
}

// A program started inside a checkout that carries its own examples/profiles.toml does not
// pick it up.
TEST(ConfigFileCandidates, TheWorkingFolderIsNeverACandidate) {
  const fs::path previous = fs::current_path();
  testing_support::TempFolder work;
  fs::create_directories(work.path() / "examples");
  std::ofstream(work.path() / "examples" / "providers.toml") << "[[provider]]\nid = \"x\"\n";
  ASSERT_EQ(::chdir(work.path().c_str()), 0);
  ensure_app_paths();
  const auto candidates = config_file_candidates("providers.toml");
  // The working folder belongs to the whole process, so it is put back before a check can end the
  // test.
  ASSERT_EQ(::chdir(previous.c_str()), 0);

  // The configuration folder depends on the machine, so the expected list is built from the same
  // paths.
  std::vector<fs::path> expected;
  if (app_paths().config_dir) expected.push_back(*app_paths().config_dir / "providers.toml");
  EXPECT_EQ(candidates, expected);
}

}  // namespace
}  // namespace velbrin
