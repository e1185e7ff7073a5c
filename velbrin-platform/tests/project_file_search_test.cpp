/*
 * Checks the search for files by name below a project folder. It walks real temporary folders and
 * compares the relative paths found, covering skipped folders, links, the depth and count limits,
 * and the rule that decides whether a file name matches.
 */
#include "project_search/project_file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::project_search {
namespace {

namespace fs = std::filesystem;

// Starts at depth 0 and sorts the results, because a folder's entries come in no fixed order.
std::vector<std::string> search(const fs::path& root, const std::string& query) {
  std::vector<std::string> results;
  search_project_files(root, root, 0, query, results);
  std::sort(results.begin(), results.end());
  return results;
}

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(ProjectFileSearch, MatchesSkipsAndLinks) {
  testing_support::TempFolder temp;
  const auto& root = temp.path();
  touch(root / "src/main.rs");
  touch(root / "docs/Report.pdf");
  touch(root / "docs/My Report.pdf");
  touch(root / "docs/OldReport.pdf");
  touch(root / "node_modules/Report.pdf");
  touch(root / ".git/Report.pdf");
  touch(root / "Build/Report.pdf");
  touch(root / "elsewhere/Report.pdf");
  // The target is removed next, so this link leads nowhere. The search must pass over it and still
  // return the other matches.
  fs::create_directory_symlink(root / "elsewhere", root / "docs/link");
  fs::remove_all(root / "elsewhere");
  fs::create_directories(root / "target-dir");
  touch(temp.path() / "linked/Report.pdf");
  // The linked folder lies below the root as well. Its report must appear once, under its real
  // path and not under src/linked-copy.
  fs::create_directory_symlink(temp.path() / "linked", root / "src/linked-copy");
  EXPECT_EQ(search(root, "Report.pdf"), (std::vector<std::string>{"Build/Report.pdf", "docs/My Report.pdf",
                                                                  "docs/Report.pdf", "linked/Report.pdf"}));
  EXPECT_EQ(search(root, "main.rs"), (std::vector<std::string>{"src/main.rs"}));
  // The query is compared with file names, not paths, so one that contains a folder finds nothing.
  EXPECT_TRUE(search(root, "src/main.rs").empty());
}

TEST(ProjectFileSearch, DepthAndCountLimits) {
  testing_support::TempFolder temp;
  fs::path deep = temp.path();
  // The folder made at i = 11 is the twelfth level and is still searched; the one at i = 12 is the
  // thirteenth and is not.
  for (int i = 0; i < 13; ++i) {
    deep /= "d";
    touch(deep / (i == 11 ? "at12.txt" : "x"));
    if (i == 12) touch(deep / "at13.txt");
  }
  EXPECT_EQ(search(temp.path(), "at12.txt").size(), 1u);
  EXPECT_TRUE(search(temp.path(), "at13.txt").empty());

  testing_support::TempFolder many;
  // One file per folder shows that the limit of 100 counts over the whole search, not within a
  // folder.
  for (int i = 0; i < 150; ++i) touch(many.path() / std::to_string(i) / "hit.txt");
  EXPECT_EQ(search(many.path(), "hit.txt").size(), 100u);
}

TEST(ProjectFileSearch, CandidateIsTheNameOrABlankThenTheName) {
  // A longer file name matches only if it ends with the wanted name right after a blank. "old
  // main.rs" passes, "domain.rs" does not, and case counts.
  const struct {
    const char* file;
    const char* name;
    bool candidate;
  } cases[] = {
      {"main.rs", "main.rs", true},
      {"old main.rs", "main.rs", true},
      {"xmain.rs", "main.rs", false},
      {"domain.rs", "main.rs", false},
      {"main.rs.bak", "main.rs", false},
      {"Main.rs", "main.rs", false},
      {" main.rs", "main.rs", true},
      {"main.rs", "old main.rs", false},
      {"", "main.rs", false},
      {"report final.pdf", "final.pdf", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_search_candidate(c.file, c.name), c.candidate) << c.file;
}

}  // namespace
}  // namespace velbrin::project_search
