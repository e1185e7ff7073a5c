#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pathfind/found_paths.h"

namespace velbrin::pathfind {
namespace {

TEST(FoundPaths, Components) {
  EXPECT_EQ(path_components("//a\\\\b/./c/"), (std::vector<std::string_view>{"a", "b", ".", "c"}));
  EXPECT_TRUE(path_components("").empty());
  EXPECT_TRUE(path_components("/\\/").empty());
}

TEST(FoundPaths, MatchingSuffix) {
  const auto wanted = path_components("src/app/main.rs");
  EXPECT_EQ(matching_suffix_len(wanted, "C:\\proj\\src\\app\\main.rs"), 3u);
  EXPECT_EQ(matching_suffix_len(wanted, "x/app/main.rs"), 2u);
  EXPECT_EQ(matching_suffix_len(wanted, "x/app/Main.rs"), 0u);
  EXPECT_EQ(matching_suffix_len(wanted, "main.rs"), 1u);
  EXPECT_EQ(matching_suffix_len({}, "main.rs"), 0u);
}

TEST(FoundPaths, Ranking) {
  struct Case {
    std::string wanted;
    std::vector<std::string> found;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"src/app/main.rs",
       {"y/main.rs", "main.rs", "x/app/main.rs", "a/b/src/app/main.rs"},
       {"a/b/src/app/main.rs", "x/app/main.rs", "main.rs", "y/main.rs"}},
      {"a/x.rs", {"proj/a/x.rs", "p/a/x.rs"}, {"p/a/x.rs", "proj/a/x.rs"}},
      {"a/x.rs", {"q/a/x.rs", "p/a/x.rs", "p/a/x.rs"}, {"p/a/x.rs", "p/a/x.rs", "q/a/x.rs"}},
      {"x.rs", {}, {}},
      {"x.rs", {"only/x.rs"}, {"only/x.rs"}},
      {"app/src/main.rs",
       {"lib/main.rs", "src/main.rs", "app/src/main.rs"},
       {"app/src/main.rs", "src/main.rs", "lib/main.rs"}},
      {"main.rs", {"bb/cc/main.rs", "bb/main.rs", "a/main.rs"}, {"a/main.rs", "bb/main.rs", "bb/cc/main.rs"}},
      // Backslashes and empty parts separate components too.
      {"src\\main.rs", {"x/main.rs", "deep//src/main.rs"}, {"deep//src/main.rs", "x/main.rs"}},
      {"f", {"b/f", "a/f", "ab/f", "a/f"}, {"a/f", "a/f", "b/f", "ab/f"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rank_found_paths(c.wanted, c.found), c.expected) << c.wanted;
}

TEST(FoundPaths, CompareIsATotalOrder) {
  const auto wanted = path_components("a/b.rs");
  EXPECT_EQ(compare_found_paths(wanted, "x/a/b.rs", "x/a/b.rs"), std::strong_ordering::equal);
  EXPECT_EQ(compare_found_paths(wanted, "ab/b.rs", "aa/b.rs"), std::strong_ordering::greater);
  EXPECT_EQ(compare_found_paths(wanted, "z/a/b.rs", "b.rs"), std::strong_ordering::less);
}

TEST(FoundPaths, EscapeGlob) {
  EXPECT_EQ(escape_glob("a[1]*.rs?"), "a\\[1]\\*.rs\\?");
  EXPECT_EQ(escape_glob("plain name.rs"), "plain name.rs");
  EXPECT_EQ(escape_glob("it's $(x)"), "it's $(x)");  // shell quoting is the caller's
}

}  // namespace
}  // namespace velbrin::pathfind
