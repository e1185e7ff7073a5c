#include "git_info/git_parsers.h"

#include <gtest/gtest.h>

namespace velbrin::git_info {
namespace {

TEST(GitPorcelain, BranchOnlyIsClean) {
  auto info = parse_porcelain_v2("# branch.oid 0123abcd\n# branch.head main\n");
  EXPECT_EQ(info.branch, "main");
  EXPECT_FALSE(info.dirty);
  EXPECT_EQ(info.changed + info.staged + info.ahead + info.behind, 0u);
  EXPECT_FALSE(info.worktree);
}

TEST(GitPorcelain, WithoutHeadLineHasNoBranch) {
  EXPECT_EQ(parse_porcelain_v2("? x\n").branch, "(no branch)");
}

TEST(GitPorcelain, AheadBehindAndEntryKinds) {
  auto info = parse_porcelain_v2(
      "# branch.head feature\n"
      "# branch.ab +2 -1\n"
      "1 .M N... 100644 100644 100644 a b src/a.cpp\n"
      "1 M. N... 100644 100644 100644 a b src/b.cpp\n"
      "2 RM N... 100644 100644 100644 a b R100 new\told\n"
      "u UU N... 1 2 3 4 a b c conflict\n"
      "? untracked.txt\n"
      "! ignored\n"
      "1\n");
  EXPECT_EQ(info.branch, "feature");
  EXPECT_EQ(info.ahead, 2u);
  EXPECT_EQ(info.behind, 1u);
  EXPECT_EQ(info.staged, 3u);   // M., RM, u
  EXPECT_EQ(info.changed, 4u);  // .M, RM, u, ?
  EXPECT_TRUE(info.dirty);
}

TEST(GitPorcelain, UnparsableCountsAreZero) {
  auto info = parse_porcelain_v2("# branch.ab +x -3\n");
  EXPECT_EQ(info.ahead, 0u);
  EXPECT_EQ(info.behind, 3u);
}

TEST(GitShortstat, Table) {
  struct Case {
    const char* text;
    std::uint32_t insertions, deletions;
  };
  for (auto [text, ins, del] :
       {Case{"1 file changed, 1 insertion(+)", 1, 0}, Case{"2 files changed, 3 deletions(-)", 0, 3},
        Case{" 3 files changed, 10 insertions(+), 2 deletions(-)\n", 10, 2}, Case{"", 0, 0},
        Case{"1 file changed, many insertions(+)", 0, 0}}) {
    EXPECT_EQ(parse_shortstat(text), std::make_pair(ins, del)) << text;
  }
}

TEST(GitWorktree, Table) {
  struct Case {
    const char *top, *git, *common;
    std::optional<WorktreeInfoWire> expected;
  };
  const Case cases[] = {
      {"/home/u/wt/feature", "/home/u/repo/.git/worktrees/feature", "/home/u/repo/.git",
       WorktreeInfoWire{"feature", "repo"}},
      {"/srv/wt/x", "/srv/repo.git/worktrees/x", "/srv/repo.git", WorktreeInfoWire{"x", "repo"}},
      {"/srv/wt/x", "/srv/bare/worktrees/x", "/srv/bare", WorktreeInfoWire{"x", "bare"}},
      {"C:\\work\\wt\\fix\\", "C:\\work\\repo\\.git\\worktrees\\fix", "C:\\work\\repo\\.git\\",
       WorktreeInfoWire{"fix", "repo"}},
      {"/home/u/repo", "/home/u/repo/.git", "/home/u/repo/.git/", std::nullopt},
      {"/home/u/repo", "", "/home/u/repo/.git", std::nullopt},
      {"/", "/a/.git/worktrees/b", "/a/.git", std::nullopt},
      {"/x/wt", "/x/.git/worktrees/wt", ".git", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_worktree(c.top, c.git, c.common), c.expected) << c.top;
}

}  // namespace
}  // namespace velbrin::git_info
