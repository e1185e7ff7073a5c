/*
 * Checks that saving over a file leaves either the old content or the new one, and that
 * temporaries do not pile up. The first tests cover replacement, the temporary's name and the
 * permissions of the result. The later ones break saves from outside, with a file-size limit and
 * with SIGKILL in forked children, then look at what remains in the folder. The sweep that clears
 * leftovers is tried both through the next save and by a direct call, where lock, age, name and
 * kind decide what goes.
 */
#include "os/atomic_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "os/stale_temporaries.h"
#include "testing/temp_folder.h"

namespace velbrin::os {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::size_t entries_in(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicWrite, CreatesThenReplacesAndLeavesNoTemporary) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "config.toml";
  ASSERT_TRUE(write_file_atomically(target, "first\n"));
  EXPECT_EQ(read_file(target), "first\n");
  ASSERT_TRUE(write_file_atomically(target, "second\n"));
  EXPECT_EQ(read_file(target), "second\n");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

// A temporary a crash leaves behind must be recognisable by its name alone.
TEST(AtomicWrite, TheTemporaryIsNamedTmpAndSixLettersOrDigits) {
  testing_support::TempFolder folder;
  // Without IN_NONBLOCK the read below would hang, instead of failing the test, if no file had
  // been created.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch has to be in place before the save, because inotify does not report earlier events.
  // IN_CREATE leaves renames out, so a temporary moved onto manager.json is not listed a second
  // time.
  ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE), 0);
  ASSERT_TRUE(write_file_atomically(folder.path() / "manager.json", "{}\n"));

  alignas(inotify_event) char buffer[4096];
  const ssize_t length = ::read(watch, buffer, sizeof buffer);
  ::close(watch);
  ASSERT_GT(length, 0);
  std::vector<std::string> created;
  for (ssize_t at = 0; at < length;) {
    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
    if (event->len > 0) created.emplace_back(event->name);
    // Records vary in length: a fixed header, then len bytes of name including its null padding.
    // Stepping by the header size alone would land inside the name.
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
  }
  ASSERT_EQ(created.size(), 1u);
  // A name such as .tmpAb3dE9 fits; five or seven characters after .tmp do not.
  EXPECT_TRUE(std::regex_match(created[0], std::regex(R"(\.tmp[A-Za-z0-9]{6})"))) << created[0];
}

TEST(AtomicWrite, KeepsThePermissionsOfTheFileItReplaces) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "secret.json";
  ASSERT_TRUE(write_file_atomically(target, "{}"));
  // The mode is changed after the first save, so the second one, which is given no mode, has to
  // take 0600 from the file on disk.
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ASSERT_TRUE(write_file_atomically(target, "{\"a\":1}"));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(AtomicWrite, AGivenModeReplacesWhateverTheTargetHad) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "descriptor.json";
  ASSERT_TRUE(write_file_atomically(target, "{}"));
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  // A mode passed in wins over the 0644 that the target carries at this moment.
  ASSERT_TRUE(write_file_atomically(target, "{\"b\":2}", 0600));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(target), "{\"b\":2}");

  // The same mode must also hold where there is no earlier file to take permissions from.
  const auto fresh = folder.path() / "fresh.json";
  ASSERT_TRUE(write_file_atomically(fresh, "x", 0600));
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(entries_in(folder.path()), 2u);
}

TEST(AtomicWrite, AMissingFolderFailsWithNotFound) {
  testing_support::TempFolder folder;
  auto result = write_file_atomically(folder.path() / "missing" / "x.json", "{}");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, IoErrorKind::not_found);
}

// A write cut off half-way (here by the file-size limit, as a full disk would) leaves the old
// file whole and no temporary behind.
TEST(AtomicWrite, AnInterruptedWriteLeavesTheOldFileIntact) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "recent_sessions.json";
  const std::string original = "[\"kept\"]\n";
  ASSERT_TRUE(write_file_atomically(target, original));

  // The limit is set in a child because it applies to the whole process and would otherwise cut
  // off the writes of later tests.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Going past the limit normally kills the process with SIGXFSZ. With that signal ignored, the
    // write fails with an error that the code under test can handle.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The text is 1,048,576 bytes against a limit of 4096, so the save cannot finish. Status 3
    // reports the expected failure, and 0 would mean that the save claimed success.
    const auto result = write_file_atomically(target, std::string(1 << 20, 'x'));
    ::_exit(result ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(read_file(target), original);
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

std::vector<std::string> temporaries_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Judges by the name alone, so a folder or a link with a matching name is listed as well.
    if (is_temporary_name(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  }
  return names;
}

// Dates a file a minute back, past the moment a fresh temporary is spared for.
void make_old(const std::filesystem::path& path) {
  // The two entries are access and modification time. AT_SYMLINK_NOFOLLOW dates a link itself and
  // not the file it points to, which the sweep test needs for .tmpLink01.
  const timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Writers killed mid-save leave their temporaries; the next save into the folder removes them.
TEST(AtomicWrite, TheNextWriteRemovesTheTemporariesOfWritersKilledMidSave) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "layout.json";
  // Where a kill lands is a matter of chance, so up to 20 writers are started and the loop stops
  // early once three temporaries have been left.
  for (int kill = 0; kill < 20 && temporaries_in(folder.path()).size() < 3; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves without pause until it is killed, and the large text makes it likelier
      // that the kill falls inside a save.
      for (;;) (void)write_file_atomically(target, std::string(1 << 20, 'x'));
    }
    ::usleep(20'000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  const auto left = temporaries_in(folder.path());
  ASSERT_FALSE(left.empty()) << "no kill landed inside a save";
  // The leftovers are only moments old and would be spared as fresh, so they are aged before the
  // save that should clear them.
  for (const auto& name : left) make_old(folder.path() / name);

  ASSERT_TRUE(write_file_atomically(target, "kept\n"));
  EXPECT_TRUE(temporaries_in(folder.path()).empty());
  EXPECT_EQ(read_file(target), "kept\n");
}

TEST(AtomicWrite, TheSweepSparesLiveYoungAndForeignEntries) {
  testing_support::TempFolder folder;
  const auto at = [&](const char* name) { return folder.path() / name; };
  // A writer at work holds its temporary's lock.
  std::ofstream(at(".tmpLive01")) << "half";
  make_old(at(".tmpLive01"));
  // A lock taken with flock belongs to this open file, so it conflicts with a separate open even
  // within the same process. The descriptor must stay open until the sweep is over, since closing
  // it gives up the lock.
  const int live = ::open(at(".tmpLive01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  // One just created may not be locked yet.
  std::ofstream(at(".tmpYoung1")) << "new";
  // Names and kinds that are not our temporaries.
  std::ofstream(at(".tmpShort")) << "x";
  std::ofstream(at("notes.tmp")) << "x";
  std::ofstream(at("target.txt")) << "x";
  std::filesystem::create_symlink(at("target.txt"), at(".tmpLink01"));
  std::filesystem::create_directory(at(".tmpDir001"));
  // These entries are aged so that youth cannot be what saves them. .tmpShort has five characters
  // after .tmp where six are needed, while the link and the folder have fitting names but are not
  // regular files.
  for (const char* name : {".tmpShort", "notes.tmp", ".tmpLink01", ".tmpDir001"}) make_old(at(name));
  // And one that is stale.
  std::ofstream(at(".tmpStale1")) << "left";
  make_old(at(".tmpStale1"));

  remove_stale_temporaries(folder.path());
  ::close(live);
  for (const char* name :
       {".tmpLive01", ".tmpYoung1", ".tmpShort", "notes.tmp", ".tmpLink01", ".tmpDir001"}) {
    // symlink_status examines the entry itself, so the link is judged by its own presence and not
    // by that of target.txt.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(at(name)))) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(at(".tmpStale1")));
}

}  // namespace
}  // namespace velbrin::os
