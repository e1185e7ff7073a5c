#include <unistd.h>

#include <gtest/gtest.h>

#include "app_paths/config_candidates.h"
#include "testing/temp_folder.h"

namespace velbrin {
namespace {
namespace fs = std::filesystem;

TEST(ConfigFileCandidates, ConfigurationFolderFirstThenExamples) {
  const fs::path config = "/home/ana/.config/velbrin";
  const fs::path work = "/work/here";
  AppPaths ordinary;
  ordinary.config_dir = config;
  AppPaths isolated = isolated_app_paths("/tmp/iso");
  AppPaths unresolved;
  struct Case {
    const char* label;
    AppPaths paths;
    std::optional<fs::path> working_folder;
    std::vector<fs::path> expected;
  };
  const Case cases[] = {
      {"ordinary", ordinary, work, {config / "profiles.toml", work / "examples" / "profiles.toml"}},
      {"isolated", isolated, work, {fs::path("/tmp/iso") / "config" / "profiles.toml"}},
      {"no configuration folder", unresolved, work, {work / "examples" / "profiles.toml"}},
      {"no working folder", ordinary, std::nullopt, {config / "profiles.toml"}},
      {"neither", unresolved, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(config_file_candidates(c.paths, c.working_folder, "profiles.toml"), c.expected);
  }
}

std::vector<fs::path> expected_for(const std::optional<fs::path>& working_folder) {
  std::vector<fs::path> expected;
  if (app_paths().config_dir) expected.push_back(*app_paths().config_dir / "providers.toml");
  if (working_folder) expected.push_back(*working_folder / "examples" / "providers.toml");
  return expected;
}

// The process's own folders (resolving them touches nothing on disk) and working folder.
TEST(ConfigFileCandidates, UsesTheCurrentWorkingFolderAndDropsAVanishedOne) {
  const fs::path previous = fs::current_path();
  testing_support::TempFolder temp;
  const fs::path gone = temp.path() / "gone";
  fs::create_directory(gone);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  const fs::path here = fs::current_path();  // the folder as the system names it

  ensure_app_paths();
  ASSERT_FALSE(app_paths().is_isolated());
  EXPECT_EQ(config_file_candidates("providers.toml"), expected_for(here));

  fs::remove(gone);
  const auto without_working_folder = config_file_candidates("providers.toml");
  ASSERT_EQ(::chdir(previous.c_str()), 0);
  EXPECT_EQ(without_working_folder, expected_for(std::nullopt));
}

}  // namespace
}  // namespace velbrin
