/*
 * Pins path equality, the names of the files in a registry and a workspace, and the resolving of
 * links. The first two tests use made-up paths, while the last needs real entries on disk.
 */
#include <gtest/gtest.h>

#include "manager_storage/storage_paths.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

TEST(ManagerStoragePaths, SamePath) {
  // Single dots and repeated or trailing slashes drop out, but ".." is kept as a component, so
  // /a/b/.. does not equal /a.
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"/a/b", "/a//b/", true},  {"/a/./b", "/a/b", true},   {"/a/B", "/a/b", false},
      {"/a/b/..", "/a", false},  {"a/b", "/a/b", false},     {"/", "//", true},
      {"/a/b", "/a/b/c", false}, {"/a/b c", "/a/b c", true},
  };
  for (const auto& c : cases) EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(ManagerStoragePaths, Layout) {
  EXPECT_EQ(registry_entry_path(HomeLocation{1, "manager-x1", "/r", "/w"}), "/r/manager-x1.json");
  // This is the name to lock, without the suffix: lock_manager_storage turns it into
  // /r/registry.lock.
  EXPECT_EQ(registry_lock_target("/r"), "/r/registry");
  EXPECT_EQ(manager_state_folder("/w"), "/w/.velbrin");
  EXPECT_EQ(manager_record_path("/w"), "/w/.velbrin/manager.json");
  EXPECT_EQ(manager_registration_path("/w"), "/w/.velbrin/manager-registration.json");
}

TEST(ManagerStoragePaths, CanonicalFormResolvesLinks) {
  testing_support::TempFolder folder;
  const auto real = folder.path() / "real";
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, folder.path() / "link");
  // The real folder is canonicalized too, because the temporary folder may itself be reached
  // through a link.
  auto canonical_real = canonicalize(real);
  ASSERT_TRUE(canonical_real);
  auto through_link = canonicalize(folder.path() / "link");
  ASSERT_TRUE(through_link);
  EXPECT_TRUE(same_path(*through_link, *canonical_real));
  EXPECT_FALSE(canonicalize(folder.path() / "missing"));
}

}  // namespace
}  // namespace velbrin::manager
