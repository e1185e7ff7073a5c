/*
 * Builds old and new folders under a temporary root, runs the legacy copy and checks which files
 * arrived. The copy works entry by entry from fixed lists and skips an entry whose destination
 * exists, so repeated runs change nothing. The tests cover the single copy, the copy of a list and
 * the whole migration driven by AppPaths.
 */
#include "legacy_copy/legacy_copy.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace velbrin::legacy_copy {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call reads it. Writing to an existing file replaces its content.
void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A missing file also reads as an empty string, so tests that need absence ask fs::exists instead.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LegacyCopy, CopiesOnlyWhatIsMissing) {
  testing_support::TempFolder root;
  fs::path legacy = root.path() / "zavik";
  fs::path current = root.path() / "velbrin";
  write(legacy / "config.toml", "theme = \"nord\"\n");
  write(legacy / "projects.toml", "version = 2\n");
  write(legacy / "themes" / "a.toml", "appearance = \"light\"\n");
  write(legacy / "themes" / "deep" / "b.toml", "x");
  write(current / "config.toml", "");

  migrate_legacy_entries(legacy, current, kLegacyConfigEntries);
  EXPECT_EQ(read(current / "config.toml"), "");  // an existing file, even empty, is kept
  EXPECT_EQ(read(current / "projects.toml"), "version = 2\n");
  EXPECT_EQ(read(current / "themes" / "a.toml"), "appearance = \"light\"\n");
  EXPECT_EQ(read(current / "themes" / "deep" / "b.toml"), "x");
  // An entry with no legacy source leaves nothing behind, not even an empty file.
  EXPECT_FALSE(fs::exists(current / "providers.toml"));

  // A second run changes nothing, even after the legacy files change.
  write(legacy / "projects.toml", "changed");
  migrate_legacy_entries(legacy, current, kLegacyConfigEntries);
  EXPECT_EQ(read(current / "projects.toml"), "version = 2\n");
}

TEST(LegacyCopy, ExistingFolderIsNotMergedInto) {
  testing_support::TempFolder root;
  write(root.path() / "old" / "themes" / "a.toml", "a");
  // The entry is the whole themes folder, and even an empty one counts as present. Files inside it
  // are not compared one by one.
  fs::create_directories(root.path() / "new" / "themes");
  migrate_legacy_entries(root.path() / "old", root.path() / "new", kLegacyConfigEntries);
  EXPECT_FALSE(fs::exists(root.path() / "new" / "themes" / "a.toml"));
}

TEST(LegacyCopy, MissingSourcesAreQuiet) {
  testing_support::TempFolder root;
  migrate_legacy_entries(root.path() / "absent", root.path() / "new", kLegacyDataEntries);
  // With nothing to copy, the destination folder itself is not created either.
  EXPECT_FALSE(fs::exists(root.path() / "new"));
  // A missing source counts as success; the error result is kept for copies that were tried and
  // failed.
  EXPECT_TRUE(copy_if_absent(root.path() / "absent.json", root.path() / "new.json").has_value());
  EXPECT_FALSE(fs::exists(root.path() / "new.json"));
}

TEST(LegacyCopy, FailureIsReportedAndLeavesOthersAlone) {
  testing_support::TempFolder root;
  write(root.path() / "old" / "sessions" / "s.txt", "s");
  write(root.path() / "old" / "mru.txt", "m");
  // The destination's parent is a file: the folder cannot be created.
  write(root.path() / "blocker", "");
  auto copied = copy_if_absent(root.path() / "old" / "sessions", root.path() / "blocker" / "sessions");
  EXPECT_FALSE(copied.has_value());
  // Both entries fail here because their destination folder is a file. The call must still return
  // normally and leave that file as it was.
  migrate_legacy_entries(root.path() / "old", root.path() / "blocker", kLegacyDataEntries);
  EXPECT_EQ(read(root.path() / "blocker"), "");
}

TEST(LegacyCopy, WholeCopyAndIsolatedMode) {
  testing_support::TempFolder root;
  AppPaths paths;
  paths.config_dir = root.path() / "config";
  paths.data_dir = root.path() / "data";
  paths.legacy_config_dir = root.path() / "old-config";
  paths.legacy_data_dir = root.path() / "old-data";
  write(*paths.legacy_config_dir / "providers.toml", "p");
  write(*paths.legacy_data_dir / "mru.txt", "m");
  write(*paths.legacy_data_dir / "sessions" / "a.txt", "a");
  // This name is not among the legacy data entries, so it must stay behind.
  write(*paths.legacy_data_dir / "unrelated.json", "u");

  AppPaths isolated = paths;
  // Setting isolated_root turns the migration off. This run has to come before the normal one,
  // whose copies would make the absence checks fail.
  isolated.isolated_root = root.path();
  migrate_legacy_files(isolated);
  EXPECT_FALSE(fs::exists(*paths.config_dir / "providers.toml"));
  EXPECT_FALSE(fs::exists(*paths.data_dir / "mru.txt"));

  migrate_legacy_files(paths);
  EXPECT_EQ(read(*paths.config_dir / "providers.toml"), "p");
  EXPECT_EQ(read(*paths.data_dir / "mru.txt"), "m");
  EXPECT_EQ(read(*paths.data_dir / "sessions" / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(*paths.data_dir / "unrelated.json"));

  // Without a legacy data folder only the configuration entries are copied.
  AppPaths config_only = paths;
  // Fresh destinations are needed because the first ones are already filled. The data folder must
  // not appear, since its source is missing.
  config_only.config_dir = root.path() / "config2";
  config_only.data_dir = root.path() / "data2";
  config_only.legacy_data_dir = root.path() / "missing";
  migrate_legacy_files(config_only);
  EXPECT_TRUE(fs::exists(*config_only.config_dir / "providers.toml"));
  EXPECT_FALSE(fs::exists(*config_only.data_dir));
}

}  // namespace
}  // namespace velbrin::legacy_copy
