/*
 * Pins how a name is joined to a folder and when two snippet lists are equal.
 */
#include <gtest/gtest.h>

#include "manager_storage/shared_helpers.h"

namespace velbrin::manager {
namespace {

TEST(SharedHelpers, ResolveAgainstFolder) {
  EXPECT_EQ(resolve_against_folder("/repo", ".git"), "/repo/.git");
  EXPECT_EQ(resolve_against_folder("/repo", "/x"), "/x");
  // A lone e9 byte is not valid UTF-8, so it comes out as ef bf bd, the replacement character.
  EXPECT_EQ(resolve_against_folder("/repo", "caf\xe9"), "/repo/caf\xef\xbf\xbd");
}

TEST(SharedHelpers, SnippetListsCompareRootsAsPaths) {
  SourceSnippet snippet{"id", "/w/app", "README.md", "h", 3, 0, 3, true, "abc"};
  SourceSnippet same = snippet;
  // Extra slashes in the root do not count as a difference.
  same.root = "/w//app/";
  EXPECT_TRUE(source_snippet_list_equals(std::vector{snippet}, std::vector{same}));
  SourceSnippet other = snippet;
  other.content = "abd";
  EXPECT_FALSE(source_snippet_list_equals(std::vector{snippet}, std::vector{other}));
  EXPECT_TRUE(source_snippet_list_equals({}, {}));
}

}  // namespace
}  // namespace velbrin::manager
