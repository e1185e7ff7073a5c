/*
 * Checks that creating a file atomically never replaces what already holds the name, whether that
 * is a file, a dangling link or the work of a rival process. The tests look at the error kind, at
 * the content that remains and at the number of entries in the folder, which would expose a
 * forgotten temporary. The last test forks real processes, so the guarantee is tried across
 * processes and not just between calls.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "os/atomic_write.h"
#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  // A file that cannot be opened reads as empty text, the same as an empty file.
  content << in.rdbuf();
  return content.str();
}

std::size_t entries_in(const std::filesystem::path& folder) {
  std::size_t count = 0;
  // Dot files are counted too, so a hidden temporary left behind raises the result above what a
  // test expects.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicCreate, CreatesOnceAndRefusesAnExistingFile) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager-registration.json";
  ASSERT_TRUE(create_file_atomically(target, "first\n"));
  auto again = create_file_atomically(target, "second\n");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().kind, IoErrorKind::already_exists);
  EXPECT_EQ(read_file(target), "first\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(AtomicCreate, AGivenModeIsTheNewFilesMode) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "token.json";
  ASSERT_TRUE(create_file_atomically(target, "{}", 0600));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits: a regular file reports 0100600, and 0100600 & 07777 is
  // 0600.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(AtomicCreate, AnExistingDanglingLinkIsNotReplaced) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "entry.json";
  std::filesystem::create_symlink(folder.path() / "nowhere", target);
  auto created = create_file_atomically(target, "{}");
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().kind, IoErrorKind::already_exists);
  // is_symlink looks at the link itself, whereas exists follows it. The pair proves that the link
  // survived and that nothing was written through it.
  EXPECT_TRUE(std::filesystem::is_symlink(target));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
}

// Racing creators in separate processes: exactly one wins and its whole text is what remains.
TEST(AtomicCreate, OfRacingProcessesExactlyOneCreates) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "registry-entry.json";
  constexpr int kChildren = 8;
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Child i writes 4096 copies of its own letter, so child 3 writes only 'd'. It leaves
      // through _exit, which skips destructors and so keeps the child from running the cleanup of
      // the parent's folder. The status is 0 for created, 1 for losing the race and 2 for an
      // unexpected error.
      const auto result = create_file_atomically(target, std::string(4096, static_cast<char>('a' + i)));
      ::_exit(result ? 0 : (result.error().kind == IoErrorKind::already_exists ? 1 : 2));
    }
    children.push_back(child);
  }
  int winners = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2);
    if (WEXITSTATUS(status) == 0) ++winners;
  }
  EXPECT_EQ(winners, 1);
  const std::string content = read_file(target);
  ASSERT_EQ(content.size(), 4096u);
  // Text made of one repeated letter comes from a single child; a mix would mean that two writers
  // had shared the file.
  EXPECT_EQ(content, std::string(4096, content[0]));
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

}  // namespace
}  // namespace velbrin::os
