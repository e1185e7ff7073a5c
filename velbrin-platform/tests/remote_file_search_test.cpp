// The find command that looks for a clicked name on an SSH host, run here by a real shell: the
// host's shell reads the same text.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "os/command_runner.h"
#include "remote/remote_file_search.h"
#include "testing/temp_folder.h"

namespace velbrin::remote {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

std::vector<std::string> run_search(std::string_view folder, std::string_view name) {
  const std::vector<std::string> args{"-c", remote_file_search_script(folder, name)};
  auto output = os::run_system_command("sh", args);
  EXPECT_TRUE(output.has_value());
  if (!output) return {};
  EXPECT_TRUE(output->success);
  auto paths = remote_search_paths(output->stdout_bytes, name);
  std::ranges::sort(paths);
  return paths;
}

TEST(RemoteFileSearch, FindsTheClickedNameOrABlankThenItOutsideToolFolders) {
  testing_support::TempFolder temp;
  // A folder name a shell would act on, inside the double quotes it travels in.
  const fs::path root = temp.path() / "my \"$(touch pwned)\" `id` \\ project";
  for (const char* file :
       {"report.txt", "src/report.txt", "src/old-report.txt", "src/old report.txt", "src/report.txt.bak",
        "node_modules/report.txt", "src/.git/report.txt", "build/report.txt", "a$b.txt", "src/build",
        "x/domain.rs", "x/xmain.rs", "x/main.rs"})
    touch(root / file);

  EXPECT_EQ(run_search(root.string(), "report.txt"),
            (std::vector<std::string>{"report.txt", "src/old report.txt", "src/report.txt"}));
  EXPECT_EQ(run_search(root.string(), "main.rs"), std::vector<std::string>{"x/main.rs"});
  // The prune clause matches files too.
  EXPECT_TRUE(run_search(root.string(), "build").empty());
  EXPECT_EQ(run_search(root.string(), "a$b.txt"), std::vector<std::string>{"a$b.txt"});
  EXPECT_TRUE(run_search(root.string(), "missing.txt").empty());
  EXPECT_FALSE(fs::exists(root / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

// Glob characters of a clicked name are matched literally, not as a pattern.
TEST(RemoteFileSearch, GlobCharactersInTheNameAreLiteral) {
  testing_support::TempFolder temp;
  for (const char* file : {"a*.txt", "ab.txt", "a?.txt", "az.txt", "a[b].txt", "ab].txt", "x a[b].txt"})
    touch(temp.path() / file);
  EXPECT_EQ(run_search(temp.path().string(), "a*.txt"), std::vector<std::string>{"a*.txt"});
  EXPECT_EQ(run_search(temp.path().string(), "a?.txt"), std::vector<std::string>{"a?.txt"});
  EXPECT_EQ(run_search(temp.path().string(), "a[b].txt"),
            (std::vector<std::string>{"a[b].txt", "x a[b].txt"}));
}

TEST(RemoteFileSearch, NamesWithSlashesOrControlCharactersAreRefused) {
  const struct {
    std::string name;
    bool allowed;
  } cases[] = {
      {"main.rs", true},
      {"old main.rs", true},
      {"a*[?].rs", true},
      {"\xc3\xa9t\xc3\xa9.txt", true},
      {"", false},
      {"src/main.rs", false},
      {"a\tb", false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
      {"a\x7f", false},
      {"a\xc2\x80", false},
      {"a\xc2\x9f", false},
      {"a\xc2\xa0", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(remote_search_name_allowed(c.name), c.allowed) << ::testing::PrintToString(c.name);
}

TEST(RemoteFileSearch, OutputLinesBecomeCandidatePathsAtMostOneHundred) {
  EXPECT_EQ(remote_search_paths("./a.txt\r\n./src/a.txt\r\r\n\nsrc/ba.txt\nx/b a.txt\n./\na.txt", "a.txt"),
            (std::vector<std::string>{"a.txt", "src/a.txt", "x/b a.txt", "a.txt"}));
  std::string many;
  for (int i = 0; i < 250; ++i) many += "./f" + std::to_string(i) + "/hit.txt\n";
  const auto kept = remote_search_paths(many, "hit.txt");
  ASSERT_EQ(kept.size(), kMaxRemoteSearchResults);
  EXPECT_EQ(kept.back(), "f99/hit.txt");
  EXPECT_NE(remote_file_search_script("/srv", "a.txt").find("| head -n 200"), std::string::npos);
  EXPECT_TRUE(remote_file_search_script("", "a.txt").starts_with("find . "));
  EXPECT_TRUE(remote_file_search_script("/srv/p", "a.txt").starts_with("cd \"/srv/p\" && find . "));
}

}  // namespace
}  // namespace velbrin::remote
