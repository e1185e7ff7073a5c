/*
 * Probes real git repositories built in a temporary folder and compares the reported branch,
 * counts and worktree with the changes made to them. The fixture commits one two-line file, and
 * each test starts from that state. The git program must be installed, and the temporary folder
 * must lie outside any repository, because git also searches parent folders.
 */
#include "git_probe/local_git_probe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::git_probe {
namespace {

namespace fs = std::filesystem;

// The options placed before the command supply an identity, without which commit can fail, and the
// branch name "main" that CleanRepository expects.
void git(const fs::path& folder, std::vector<std::string> args) {
  args.insert(args.begin(), {"-C", folder.string(), "-c", "user.name=t", "-c", "user.email=t@e", "-c",
                             "init.defaultBranch=main"});
  auto output = os::run_system_command("git", args);
  ASSERT_TRUE(output && output->success) << (output ? output->stderr_text : output.error().message);
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Records which git commands ran.
class CountingRunner final : public os::CommandRunner {
 public:
  IoResult<os::CommandOutput> run(std::string_view program, std::span<const std::string> args) override {
    // The command name is the third argument, after two that precede it. The real git still runs,
    // so the probe gets real output.
    calls.emplace_back(args.size() > 2 ? args[2] : "");
    return os::run_system_command(program, args);
  }
  std::vector<std::string> calls;
};

class LocalGitProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = temp.path() / "repo";
    fs::create_directories(repo);
    git(repo, {"init", "-q"});
    write(repo / "a.txt", "one\ntwo\n");
    git(repo, {"add", "a.txt"});
    git(repo, {"commit", "-qm", "first"});
  }
  testing_support::TempFolder temp;
  fs::path repo;
};

TEST_F(LocalGitProbe, CleanRepository) {
  auto info = probe_git_repo(repo.string());
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, (helper_wire::GitInfoWire{"main", false, 0, 0, 0, 0, 0, 0, std::nullopt}));
}

TEST_F(LocalGitProbe, StagedUnstagedAndUntracked) {
  write(repo / "a.txt", "one\nTWO\nthree\n");  // work tree: +2 -1
  write(repo / "b.txt", "new\n");
  git(repo, {"add", "b.txt"});  // index: +1
  write(repo / "c.txt", "untracked\n");
  auto info = probe_git_repo(repo.string());
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->dirty);
  EXPECT_EQ(info->staged, 1u);
  EXPECT_EQ(info->changed, 2u);
  // Two added lines in a.txt and one in b.txt make 3; the line in the untracked c.txt is not
  // counted.
  EXPECT_EQ(info->insertions, 3u);
  EXPECT_EQ(info->deletions, 1u);
}

TEST_F(LocalGitProbe, LinkedWorktreeIsNamed) {
  git(repo, {"worktree", "add", "-q", (temp.path() / "feature").string()});
  auto info = probe_git_repo((temp.path() / "feature").string());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->worktree, (helper_wire::WorktreeInfoWire{"feature", "repo"}));
}

TEST_F(LocalGitProbe, OutsideAWorkTreeRunsOnlyTheStatus) {
  fs::create_directories(temp.path() / "plain");
  CountingRunner runner;
  EXPECT_FALSE(probe_git_repo((temp.path() / "plain").string(), runner));
  // A failed status ends the probe, so a folder outside git costs one process instead of four.
  EXPECT_EQ(runner.calls, std::vector<std::string>{"status"});
  CountingRunner in_repo;
  EXPECT_TRUE(probe_git_repo(repo.string(), in_repo));
  EXPECT_EQ(in_repo.calls, (std::vector<std::string>{"status", "diff", "diff", "rev-parse"}));
}

}  // namespace
}  // namespace velbrin::git_probe
