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
  auto paths = remote_search_paths(output->stdout_bytes);
  std::ranges::sort(paths);
  return paths;
}

TEST(RemoteFileSearch, FindsNamesEndingWithTheClickedNameOutsideToolFolders) {
  testing_support::TempFolder temp;
  // A folder name a shell would act on, inside the double quotes it travels in.
  const fs::path root = temp.path() / "my \"$(touch pwned)\" `id` \\ project";
  for (const char* file : {"report.txt", "src/report.txt", "src/old-report.txt", "src/report.txt.bak",
                           "node_modules/report.txt", "src/.git/report.txt", "build/report.txt", "a$b.txt"})
    touch(root / file);

  EXPECT_EQ(run_search(root.string(), "report.txt"),
            (std::vector<std::string>{"report.txt", "src/old-report.txt", "src/report.txt"}));
  EXPECT_EQ(run_search(root.string(), "a$b.txt"), std::vector<std::string>{"a$b.txt"});
  EXPECT_TRUE(run_search(root.string(), "missing.txt").empty());
  EXPECT_FALSE(fs::exists(root / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(RemoteFileSearch, OutputLinesBecomeRelativePathsAtMostTwoHundred) {
  EXPECT_EQ(remote_search_paths("./a.txt\r\n./src/b.txt\n\nc.txt"),
            (std::vector<std::string>{"a.txt", "src/b.txt", "c.txt"}));
  std::string many;
  for (int i = 0; i < 250; ++i) many += "./f" + std::to_string(i) + ".txt\n";
  EXPECT_EQ(remote_search_paths(many).size(), kMaxRemoteSearchResults);
  EXPECT_TRUE(remote_file_search_script("", "a.txt").starts_with("find . "));
  EXPECT_TRUE(remote_file_search_script("/srv/p", "a.txt").starts_with("cd \"/srv/p\" && find . "));
}

}  // namespace
}  // namespace velbrin::remote
