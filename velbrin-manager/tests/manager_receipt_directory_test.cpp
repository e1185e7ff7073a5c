/*
 * Exercises how receipt folders are resolved, opened, created and read, using real directories,
 * links and a named pipe. A directory is first resolved to a handle, and children and files are
 * then reached through that handle by a single name. The handle stands for one particular folder
 * object, so replacing the folder behind the same path is noticed. Most refusals are checked by
 * exact message, because several causes would otherwise look alike.
 */
#include <gtest/gtest.h>

#include "manager_storage/receipt_directory.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// Reduces a result to one comparable string. "<ok>" differs from the messages expected here, so an
// unexpected success shows up as a mismatch.
template <class T>
std::string io_text(const IoResult<T>& result) {
  return result ? std::string("<ok>") : result.error().message;
}

// The temporary folder may itself be reached through a link on some systems. Resolution refuses
// links at any level, so tests start from the canonical path to keep that from failing them.
std::filesystem::path real(const testing_support::TempFolder& folder) {
  return std::filesystem::canonical(folder.path());
}

TEST(ReceiptDirectory, ResolvesLevelByLevelWithoutLinks) {
  testing_support::TempFolder folder;
  const auto base = real(folder);
  std::filesystem::create_directories(base / "runs" / "r1");
  auto dir = resolve_receipt_directory(base / "runs" / "r1");
  ASSERT_TRUE(dir) << io_text(dir);
  EXPECT_EQ(dir->canonical_path(), base / "runs" / "r1");
  EXPECT_TRUE(verify_receipt_directory(*dir));

  // The link sits in the middle of the path and its target is a real folder with a real "r1"
  // inside. It is refused all the same, so ancestors are examined and not just the last component.
  std::filesystem::create_directory_symlink(base / "runs", base / "linked");
  EXPECT_EQ(io_text(resolve_receipt_directory(base / "linked" / "r1")),
            "receipt access rejects reparse points");
  write_file(base / "file", "x");
  EXPECT_EQ(io_text(resolve_receipt_directory(base / "file")), "receipt entry has the wrong file type");
  // The path leads back to an existing folder, yet any ".." is refused by its form. A relative
  // path gets the same message.
  EXPECT_EQ(io_text(resolve_receipt_directory(base / "runs" / ".." / "runs")),
            "receipt directory requires an absolute path without traversal");
  EXPECT_EQ(io_text(resolve_receipt_directory("runs/r1")),
            "receipt directory requires an absolute path without traversal");
  auto missing = resolve_receipt_directory(base / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
}

TEST(ReceiptDirectory, LevelBound) {
  testing_support::TempFolder folder;
  std::filesystem::path deep = real(folder);
  // Counting starts at 1 for the root directory, and each further component adds one: "/tmp/x" has
  // three levels.
  std::size_t levels = 1;
  for (const auto& part : deep.relative_path())
    if (!part.empty()) ++levels;
  // Pads the path up to exactly the bound, however deep the temporary folder happens to lie.
  while (levels < kReceiptLevelBound) {
    deep /= "d";
    ++levels;
  }
  std::filesystem::create_directories(deep);
  EXPECT_TRUE(resolve_receipt_directory(deep));
  // This extra level was never created, yet the answer is the bound error and not not_found, so
  // the depth is judged before that folder is looked up.
  EXPECT_EQ(io_text(resolve_receipt_directory(deep / "d")), "receipt directory ancestor bound exceeded");
}

TEST(ReceiptDirectory, ChildrenByOneOrdinaryName) {
  testing_support::TempFolder folder;
  const auto base = real(folder);
  std::filesystem::create_directories(base / "r1");
  auto root = resolve_receipt_directory(base);
  ASSERT_TRUE(root);
  // One trailing slash is tolerated and does not appear in the resulting path.
  auto child = open_receipt_child(*root, "r1/");
  ASSERT_TRUE(child) << io_text(child);
  EXPECT_EQ(child->canonical_path(), base / "r1");
  // Empty, dot and dot-dot names, two components and an absolute name would all leave the "one
  // level below" rule, so they are refused by form.
  for (const char* name : {"", ".", "..", "a/b", "/r1"})
    EXPECT_EQ(io_text(open_receipt_child(*root, name)), "receipt child requires one ordinary name") << name;
  // The name has to match in case; "R1" does not open "r1".
  auto other_case = open_receipt_child(*root, "R1");
  ASSERT_FALSE(other_case);
  EXPECT_EQ(other_case.error().kind, IoErrorKind::not_found);
  std::filesystem::create_directory_symlink(base / "r1", base / "alias");
  EXPECT_EQ(io_text(open_receipt_child(*root, "alias")), "receipt access rejects reparse points");

  auto created = create_receipt_child(*root, "r2");
  ASSERT_TRUE(created) << io_text(created);
  EXPECT_TRUE(std::filesystem::is_directory(base / "r2"));
  // Creation does not fall back to opening: a second call reports already_exists, and a caller
  // that wants the existing folder has to open it.
  auto again = create_receipt_child(*root, "r2");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().kind, IoErrorKind::already_exists);
}

TEST(ReceiptDirectory, AReplacedFolderFailsVerification) {
  testing_support::TempFolder folder;
  const auto base = real(folder);
  std::filesystem::create_directories(base / "runs" / "r1");
  auto root = resolve_receipt_directory(base / "runs");
  ASSERT_TRUE(root);
  auto child = open_receipt_child(*root, "r1");
  ASSERT_TRUE(child);
  // The old tree is moved away and a new one with the same names takes its place. The path is
  // valid again, but the handle refers to the earlier folder, so comparing paths alone would miss
  // the change.
  std::filesystem::rename(base / "runs", base / "old");
  std::filesystem::create_directories(base / "runs" / "r1");
  EXPECT_EQ(io_text(verify_receipt_directory(*child)), "receipt directory object or canonical path changed");
  // The file does not exist in either folder, which would normally be a success without content.
  // Getting the changed-folder error instead shows that the read verifies the directory as well.
  EXPECT_EQ(io_text(read_receipt_file(*child, "00000001.json", 65'536, ReceiptFileOpener::whole)),
            "receipt directory object or canonical path changed");
}

TEST(ReceiptDirectory, ReadsBoundedFiles) {
  testing_support::TempFolder folder;
  const auto base = real(folder);
  auto dir = resolve_receipt_directory(base);
  ASSERT_TRUE(dir);
  // A missing file is not an error: the result succeeds and holds an empty optional. Callers have
  // to check both layers, as the later `read && *read` does.
  auto none = read_receipt_file(*dir, "00000001.json", 65'536, ReceiptFileOpener::whole);
  ASSERT_TRUE(none) << io_text(none);
  EXPECT_FALSE(*none);
  write_file(base / "00000001.json", std::string(65'536, 'a'));
  auto read = read_receipt_file(*dir, "00000001.json", 65'536, ReceiptFileOpener::whole);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->size(), 65'536u);
  // The bound is inclusive. The 65,536 bytes above are returned whole, and one more byte gives an
  // error, not shortened content.
  write_file(base / "00000002.json", std::string(65'537, 'a'));
  EXPECT_EQ(io_text(read_receipt_file(*dir, "00000002.json", 65'536, ReceiptFileOpener::whole)),
            "receipt file exceeds bound");
  std::filesystem::create_symlink(base / "00000001.json", base / "link.json");
  EXPECT_EQ(io_text(read_receipt_file(*dir, "link.json", 65'536, ReceiptFileOpener::shared)),
            "receipt access rejects reparse points");
  std::filesystem::create_directory(base / "messages");
  EXPECT_EQ(io_text(read_receipt_file(*dir, "messages", 65'536, ReceiptFileOpener::shared)),
            "receipt entry has the wrong file type");
  // An ordinary blocking open of a pipe for reading waits until a writer appears, and there is
  // none here. The reader has to come back with a type error instead of hanging.
  ASSERT_EQ(::mkfifo((base / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(io_text(read_receipt_file(*dir, "pipe", 65'536, ReceiptFileOpener::shared)),
            "receipt entry has the wrong file type");
}

// Creates missing levels from the top down and reports through `parent()` whether the last level
// was new. The second call finds everything in place and has no parent to report.
TEST(ReceiptDirectory, EnsureCreatesMissingLevelsOnce) {
  testing_support::TempFolder folder;
  const auto base = real(folder);
  auto made = ensure_receipt_directory(base / "a" / "b" / "c");
  ASSERT_TRUE(made) << io_text(made);
  EXPECT_TRUE(std::filesystem::is_directory(base / "a" / "b" / "c"));
  ASSERT_TRUE(made->parent());
  EXPECT_EQ(made->parent()->canonical_path(), base / "a" / "b");
  auto again = ensure_receipt_directory(base / "a" / "b" / "c");
  ASSERT_TRUE(again) << io_text(again);
  EXPECT_FALSE(again->parent());
  EXPECT_EQ(io_text(ensure_receipt_directory("a/b")), "invalid receipt root");
}

}  // namespace
}  // namespace velbrin::manager
