/*
 * Tests the exclusive lock that guards a storage target through a separate file beside it. Holding
 * the returned value holds the lock, and dropping it or ending the process releases it. The later
 * tests cover what may stand at the lock's path: a missing entry or a plain file passes, while
 * links, directories and pipes are refused.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "manager_storage/storage_lock.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

TEST(ManagerStorageLock, CreatesAnEmptyLockFileAndExcludesASecondHolder) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager.json";
  {
    // The lock file is named after the target plus .lock, and the target itself need not exist.
    auto held = lock_manager_storage(target);
    ASSERT_TRUE(held) << error_text(held);
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "manager.json.lock"), 0u);
    EXPECT_FALSE(std::filesystem::exists(target));
    // The first holder is in this same process, so the lock excludes a second attempt here as well
    // as one from elsewhere.
    auto second = lock_manager_storage(target);
    EXPECT_EQ(error_text(second), "another writer holds the Manager storage lock");
  }
  auto after = lock_manager_storage(target);
  EXPECT_TRUE(after) << error_text(after);
  // Releasing the lock leaves its file in place; the file's presence therefore does not mean that
  // somebody holds the lock.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "manager.json.lock"));
}

TEST(ManagerStorageLock, RegistryTargetLocksRegistryLock) {
  testing_support::TempFolder folder;
  auto held = lock_manager_storage(folder.path() / "registry");
  ASSERT_TRUE(held);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "registry.lock"));
}

TEST(ManagerStorageLock, AnotherProcessHoldingTheLockMakesItBusy) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager.json";
  // The child reports on one pipe and waits on the other, so it still holds the lock while the
  // parent tries to take it.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = lock_manager_storage(target);
    char byte = held ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  // This read blocks until the child has made its attempt, and 'y' confirms that it got the lock.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(error_text(lock_manager_storage(target)), "another writer holds the Manager storage lock");
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child's exit closed its handle, and with it the lock.
  EXPECT_TRUE(lock_manager_storage(target));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(ManagerStorageLock, EntriesThatAreNotPlainFilesAreRefusedAndLeftInPlace) {
  testing_support::TempFolder folder;
  const std::string refused =
      "invalid Manager record: ledger and lock entries must be regular files, not links or "
      "directories";
  std::filesystem::create_directory(folder.path() / "dir.json.lock");
  EXPECT_EQ(error_text(lock_manager_storage(folder.path() / "dir.json")), refused);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "dir.json.lock"));

  write_file(folder.path() / "elsewhere", "");
  std::filesystem::create_symlink(folder.path() / "elsewhere", folder.path() / "link.json.lock");
  EXPECT_EQ(error_text(lock_manager_storage(folder.path() / "link.json")), refused);
  // Opening this link with creation allowed could create its target, so the test also checks that
  // "nowhere" did not appear.
  std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "dangling.json.lock");
  EXPECT_EQ(error_text(lock_manager_storage(folder.path() / "dangling.json")), refused);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));

  // Opening a FIFO can block until its other end is opened; the call has to come back with the
  // refusal instead.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.json.lock").c_str(), 0600), 0);
  EXPECT_EQ(error_text(lock_manager_storage(folder.path() / "pipe.json")), refused);
}

TEST(ManagerStorageLock, EntryCheck) {
  testing_support::TempFolder folder;
  // A missing entry passes, which lets the first locker create the file.
  EXPECT_TRUE(check_regular_file_entry(folder.path() / "missing"));
  write_file(folder.path() / "plain", "x");
  EXPECT_TRUE(check_regular_file_entry(folder.path() / "plain"));
  std::filesystem::create_symlink(folder.path() / "plain", folder.path() / "link");
  EXPECT_FALSE(check_regular_file_entry(folder.path() / "link"));
  EXPECT_FALSE(check_regular_file_entry(folder.path()));
  // A path below a plain file is neither missing nor of the wrong type: the lookup itself fails,
  // so the error is Io.
  const auto below_a_file = check_regular_file_entry(folder.path() / "plain" / "child");
  ASSERT_FALSE(below_a_file);
  EXPECT_TRUE(std::holds_alternative<storage_error::Io>(below_a_file.error()));
}

}  // namespace
}  // namespace velbrin::manager
