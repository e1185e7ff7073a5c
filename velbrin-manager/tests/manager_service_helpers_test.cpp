#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "manager_storage/service_helpers.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

namespace fs = std::filesystem;

TEST(ServiceHelpers, PathsDifferByComponents) {
  EXPECT_FALSE(paths_differ("C:\\a\\b", "C:/a//b/"));
  EXPECT_TRUE(paths_differ("C:\\a", "C:\\A"));
  EXPECT_FALSE(paths_differ("/srv/app/", "/srv//app"));
  EXPECT_TRUE(paths_differ("/srv/app", "/srv/app/x"));
}

TEST(ServiceHelpers, ListsPlainSubFoldersOnly) {
  testing_support::TempFolder folder;
  const fs::path base = fs::canonical(folder.path());
  fs::create_directories(base / "list" / "beta");
  fs::create_directories(base / "list" / "Alpha");
  fs::create_directories(base / "elsewhere");
  storage_testing::write_file(base / "list" / "file.txt", "x");
  fs::create_symlink(base / "elsewhere", base / "list" / "linked");
  auto names = list_subdirectory_names(base / "list");
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{"Alpha", "beta"}));

  fs::create_directories(base / "files-only");
  storage_testing::write_file(base / "files-only" / "a.txt", "x");
  EXPECT_EQ(list_subdirectory_names(base / "files-only"), std::vector<std::string>{});
  EXPECT_EQ(list_subdirectory_names(base / "missing").error(),
            remote_browse::RemoteBrowseError(remote_browse::PathNotFound{}));
  if (::geteuid() != 0) {
    fs::create_directories(base / "closed");
    ::chmod((base / "closed").c_str(), 0);
    EXPECT_EQ(list_subdirectory_names(base / "closed").error(),
              remote_browse::RemoteBrowseError(remote_browse::PermissionDenied{}));
    ::chmod((base / "closed").c_str(), 0700);
  }
  EXPECT_EQ(rewind_error_text(IoError{IoErrorKind::other, "seek failed"}),
            "Failed to rewind prepared update: seek failed");
}

}  // namespace
}  // namespace velbrin::manager
