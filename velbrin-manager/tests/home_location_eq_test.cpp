/*
 * Checks when two paths, and then two whole home locations, count as the same place.
 */
#include "manager_records/home_location_eq.h"

#include <gtest/gtest.h>

namespace velbrin::manager {
namespace {

TEST(SameLocationPath, ComponentRules) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Repeated slashes, a trailing slash and a later dot drop out, so "/a/./b" equals "/a/b". A
  // leading dot, "..", letter case and the root slash still count.
  const Case cases[] = {
      {"/a/b", "/a/b/", true},  {"/a/b", "/a//b", true}, {"/a/./b", "/a/b", true},
      {"/a/../b", "/b", false}, {"/A", "/a", false},     {"/a", "a", false},
      {"./a", "a", false},      {"a/.", "a", true},      {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(same_location_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(HomeLocationEq, AllFourFields) {
  const HomeLocation base{1, "manager-a1", "/reg", "/work/app"};
  HomeLocation same = base;
  same.workspace = "/work//app/";
  EXPECT_TRUE(home_location_eq(base, same));
  EXPECT_TRUE(home_location_eq(same, base));
  HomeLocation version = base;
  version.version = 2;
  EXPECT_FALSE(home_location_eq(base, version));
  HomeLocation id = base;
  id.manager_id = "manager-A1";
  EXPECT_FALSE(home_location_eq(base, id));
  HomeLocation root = base;
  // Unequal by its extra ".." component; nothing is resolved.
  root.registry_root = "/reg/..";
  EXPECT_FALSE(home_location_eq(base, root));
}

}  // namespace
}  // namespace velbrin::manager
