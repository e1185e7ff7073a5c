/*
 * Exercises the shared layer beneath the stores: replacing a file while keeping a damaged one
 * aside, reading text, and working out where a store file lives. The replace test carries a single
 * path through a chain of writes, so each step depends on what the one before left on disk.
 */
#include <gtest/gtest.h>

#include "stores/store_file.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;

// Stands in for a store's parser and decides whether the old contents are readable. Empty text
// passes too, since no character outside the digits is found.
bool loads_digits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

TEST(StoreFile, DamagedFileIsKeptAsideOnce) {
  testing_support::TempFolder temp;
  const fs::path path = temp.path() / "store.json";
  // There is no old file yet, so there is nothing to judge or to keep. The next write replaces
  // "1", which loads, and again leaves no copy.
  ASSERT_TRUE(replace_store_file(path, "1", loads_digits));
  EXPECT_FALSE(fs::exists(damaged_copy_path(path)));
  ASSERT_TRUE(replace_store_file(path, "2", loads_digits));
  EXPECT_FALSE(fs::exists(damaged_copy_path(path)));

  write_file(path, "hand edited, broken");
  ::testing::internal::CaptureStderr();
  // The check is applied to the old contents, not to the new: "3" is written either way, and the
  // words it replaces fail the digit test and are moved aside.
  ASSERT_TRUE(replace_store_file(path, "3", loads_digits));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(path), "3");
  EXPECT_EQ(read_file(damaged_copy_path(path)), "hand edited, broken");
  EXPECT_EQ(logged, "[velbrin-platform] kept unreadable " + path.string() + " as " +
                        damaged_copy_path(path).string() + "\n");

  // A newer damaged file replaces the older copy; text that is not UTF-8 counts as damaged.
  write_file(path, "\xFF\xFE");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(replace_store_file(path, "4", loads_digits));
  ::testing::internal::GetCapturedStderr();
  // There is one place for the copy, so the earlier "hand edited, broken" is gone after this.
  EXPECT_EQ(read_file(damaged_copy_path(path)), "\xFF\xFE");
  EXPECT_EQ(read_file(path), "4");
}

TEST(StoreFile, ReadsAndFolders) {
  testing_support::TempFolder temp;
  // A missing file is a success without a value, while bad text or a folder is an error. Callers
  // can thus tell "nothing saved yet" from "could not read".
  EXPECT_FALSE(read_text_file(temp.path() / "missing")->has_value());
  // The byte C3 opens a two-byte UTF-8 sequence that is cut off here.
  write_file(temp.path() / "bad", "a\xC3");
  EXPECT_EQ(read_text_file(temp.path() / "bad").error().message, "stream did not contain valid UTF-8");
  EXPECT_FALSE(read_text_file(temp.path()));

  AppPaths paths;
  // Without a data folder there is no path at all, and callers must cope with that.
  EXPECT_FALSE(data_store_path(paths, "x", "x.json"));
  paths.data_dir = temp.path() / "a" / "b";
  // Asking for the path also creates the missing folders, both levels at once.
  EXPECT_EQ(data_store_path(paths, "x", "x.json"), temp.path() / "a" / "b" / "x.json");
  EXPECT_TRUE(fs::is_directory(temp.path() / "a" / "b"));

  // A plain file stands where a parent folder is needed, so creating "sub" must fail. The failure
  // is logged, and just the start is compared because the rest is the system's own wording.
  write_file(temp.path() / "plain", "");
  ::testing::internal::CaptureStderr();
  store_file_in(temp.path() / "plain" / "sub", "recent-store", "f");
  EXPECT_TRUE(::testing::internal::GetCapturedStderr().starts_with(
      "[velbrin-platform] failed to create recent-store dir " + (temp.path() / "plain" / "sub").string() +
      ": "));
}

}  // namespace
}  // namespace velbrin::stores
