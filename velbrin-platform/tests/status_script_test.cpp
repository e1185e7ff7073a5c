/*
 * Checks both ends of the status scripts: the shell text that is sent, and the parsing of the
 * marked sections that come back. The script tests look at how a folder is quoted for the shell.
 * The parsing tests cover splitting at a marker, reading git sections into counts and worktree
 * facts, and cutting transcript tails into named pieces.
 */
#include "remote/status_script.h"

#include <gtest/gtest.h>

namespace velbrin::remote {
namespace {

TEST(StatusScript, GitScriptQuotesTheFolder) {
  EXPECT_EQ(build_git_status_script(""), "");
  // The folder holds the four characters that stay special inside double quotes in a POSIX shell:
  // quote, dollar, backslash and backtick. Each needs its own backslash, or the shell would end
  // the string or expand part of the path.
  auto script = build_git_status_script(R"(/p/a"b$c\d`e)");
  EXPECT_TRUE(script.starts_with(
      R"(echo '===VELBRIN-GIT==='; git -C "/p/a\"b\$c\\d\`e" status --porcelain=v2 --branch)"))
      << script;
  EXPECT_TRUE(script.ends_with("rev-parse --show-toplevel --git-dir --git-common-dir 2>/dev/null; "));
  // The pattern is a piece of JSON, so its quotes are escaped for the shell. With -F grep takes it
  // literally, and -- ends the options.
  EXPECT_EQ(claude_prompt_script("/p"),
            R"(grep -F -- "\"project\":\"/p\"" "$HOME/.claude/history.jsonl" 2>/dev/null)");
}

TEST(StatusScript, SplitAtMarker) {
  using Pair = std::pair<std::string_view, std::string_view>;
  // A marker counts when it follows a newline, and the newlines on both sides are dropped. At the
  // very start of the text it also matches, but the newline after it then stays in the second
  // part.
  EXPECT_EQ(split_marker_sections("a\n==M==\nb", "==M=="), (Pair{"a", "b"}));
  EXPECT_EQ(split_marker_sections("a==M==b\n==M==\nc", "==M=="), (Pair{"a==M==b", "c"}));
  EXPECT_EQ(split_marker_sections("==M==\nb", "==M=="), (Pair{"", "\nb"}));
  EXPECT_EQ(split_marker_sections("abc", "==M=="), (Pair{"abc", ""}));
}

TEST(StatusScript, GitSections) {
  // Unstaged and staged numbers are added: 3 + 4 = 7 insertions and 0 + 5 = 5 deletions. The
  // relative .git resolves against the folder to the same path as the common directory, so this is
  // a main checkout and no worktree is reported.
  auto info = parse_git_status_sections(
      "# branch.head main\n1 .M N... 1 1 1 a b f\n===VELBRIN-GIT-WSTAT===\n 1 file changed, 3 insertions(+)\n"
      "===VELBRIN-GIT-SSTAT===\n 1 file changed, 4 insertions(+), 5 deletions(-)\n===VELBRIN-GIT-WT===\n"
      "/home/u/wt/feature\n.git\n/home/u/wt/feature/.git\n",
      "/home/u/wt/feature");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->branch, "main");
  EXPECT_EQ(info->changed, 1u);
  EXPECT_EQ(info->insertions, 7u);
  EXPECT_EQ(info->deletions, 5u);
  EXPECT_FALSE(info->worktree);

  // Here the git directory differs from the common one, which marks a linked worktree. The repo
  // name comes from the folder that holds the common .git.
  auto linked = parse_git_status_sections(
      "# branch.head "
      "f\n===VELBRIN-GIT-WSTAT===\n===VELBRIN-GIT-SSTAT===\n===VELBRIN-GIT-WT===\n/home/u/wt/f\n/home/u/repo/"
      ".git/worktrees/f\n/home/u/repo/.git\n",
      "/home/u/wt/f");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->worktree, (helper_wire::WorktreeInfoWire{"f", "repo"}));

  // The same summary line placed before any marker belongs to the status part and is not counted
  // as insertions.
  auto no_markers = parse_git_status_sections("# branch.head x\n 1 file changed, 3 insertions(+)\n", "/p");
  ASSERT_TRUE(no_markers);
  EXPECT_EQ(no_markers->insertions, 0u);
  EXPECT_FALSE(no_markers->worktree);
  EXPECT_FALSE(parse_git_status_sections(" \n===VELBRIN-GIT-WSTAT===\n", "/p"));
  EXPECT_EQ(resolve_remote_git_path("/a//", "b"), "/a/b");
  EXPECT_EQ(resolve_remote_git_path("/a", "/b"), "/b");
}

TEST(StatusScript, TxfileSections) {
  // Text before the first header is dropped. The header without its closing === opens no section,
  // yet it still ends a.jsonl, so "x" belongs to nothing.
  auto sections =
      parse_txfile_sections("noise\n===VELBRIN-TXFILE:a.jsonl===\nl1\nl2\n===VELBRIN-TXFILE:bad\nx\n");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0], (TxfileSection{"a.jsonl", "l1\nl2\n"}));
  EXPECT_TRUE(parse_txfile_sections("nothing").empty());
}

}  // namespace
}  // namespace velbrin::remote
