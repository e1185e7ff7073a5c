/*
 * Pins path comparison by components and the wording of a failed rewind.
 */
#include <gtest/gtest.h>

#include "manager_storage/service_helpers.h"

namespace velbrin::manager {
namespace {

TEST(ServiceHelpers, PathsDifferByComponents) {
  // Both separators split a path and empty parts drop out, so each side gives C:, a, b; letter
  // case still counts.
  EXPECT_FALSE(paths_differ("C:\\a\\b", "C:/a//b/"));
  EXPECT_TRUE(paths_differ("C:\\a", "C:\\A"));
  EXPECT_FALSE(paths_differ("/srv/app/", "/srv//app"));
  EXPECT_TRUE(paths_differ("/srv/app", "/srv/app/x"));
}

TEST(ServiceHelpers, RewindFailureText) {
  EXPECT_EQ(rewind_error_text(IoError{IoErrorKind::other, "seek failed"}),
            "Failed to rewind prepared update: seek failed");
}

}  // namespace
}  // namespace velbrin::manager
