/*
 * Checks how a folder claimed earlier is recognised again: by the object itself, meaning its
 * device and inode numbers, and by the canonical name it had at the time of the claim. The tests
 * claim a folder, then move, replace or re-point it and verify the same claim. The last two tests
 * cover work on name strings alone, including Windows forms, which need no such folder on disk.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "manager_storage/local_directory.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

constexpr std::string_view kChanged = "local directory object or original canonical name changed";

template <class T>
std::string io_text(const IoResult<T>& result) {
  return result ? std::string("<ok>") : result.error().message;
}

TEST(LocalDirectory, ClaimsTheObjectAndCanonicalNameBehindALink) {
  testing_support::TempFolder folder;
  // The temporary folder may itself lie behind a link, so its path is resolved first; the claim's
  // name is compared as plain text below.
  const auto real = std::filesystem::canonical(folder.path()) / "real";
  std::filesystem::create_directory(real);
  const auto link = folder.path() / "link";
  std::filesystem::create_directory_symlink(real, link);
  auto claim = claim_local_directory_identity(link);
  ASSERT_TRUE(claim) << io_text(claim);
  EXPECT_EQ(claim->identity.canonical_at_claim, real.native());
  // The claim keeps the path as it was given, link included. Verification follows that path again
  // and so can notice when the link leads elsewhere.
  EXPECT_EQ(claim->path, link);
  ASSERT_TRUE(std::holds_alternative<UnixDirectoryObject>(claim->identity.object));
  // Device and inode numbers are read independently of the claim code. Their types differ between
  // platforms, hence the casts to 64 bits.
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  EXPECT_EQ(std::get<UnixDirectoryObject>(claim->identity.object),
            (UnixDirectoryObject{static_cast<std::uint64_t>(info.st_dev),
                                 static_cast<std::uint64_t>(info.st_ino)}));
  EXPECT_TRUE(verify_local_directory_identity(*claim));

  // The link re-pointed at another folder: the path leads to another object.
  std::filesystem::create_directory(folder.path() / "other");
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(folder.path() / "other", link);
  EXPECT_EQ(io_text(verify_local_directory_identity(*claim)), kChanged);
}

TEST(LocalDirectory, AReplacedOrMovedFolderFailsVerification) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "project";
  std::filesystem::create_directory(path);
  auto claim = claim_local_directory_identity(path);
  ASSERT_TRUE(claim) << io_text(claim);
  std::filesystem::rename(path, folder.path() / "moved");
  // Nothing is at the path now, which is reported as not_found and not as a changed folder.
  auto gone = verify_local_directory_identity(*claim);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().kind, IoErrorKind::not_found);
  // The first folder still exists under its new name, so the new one cannot have the same inode
  // number. An equal path is not enough to pass.
  std::filesystem::create_directory(path);
  EXPECT_EQ(io_text(verify_local_directory_identity(*claim)), kChanged);
}

TEST(LocalDirectory, ClaimRefusals) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "file", "x");
  EXPECT_EQ(io_text(claim_local_directory_identity(folder.path() / "file")),
            "local identity requires a directory");
  EXPECT_EQ(io_text(claim_local_directory_identity("relative/dir")), "local directory path must be absolute");
  // A stored identity of the Windows form is never verified here.
  auto claim = claim_local_directory_identity(folder.path());
  ASSERT_TRUE(claim);
  // The path and canonical name in the claim are still right; the foreign object type alone makes
  // verification fail.
  claim->identity.object = WindowsDirectoryObject{1, {}};
  EXPECT_EQ(io_text(verify_local_directory_identity(*claim)), kChanged);
}

TEST(LocalDirectory, NameComparison) {
  // Verbatim Windows names ignore case for plain letters, but ß does not match SS; Unix names must
  // match exactly. The last row has two equal names and still fails, so the length is checked even
  // when the names are the same. The explicit length of 4 keeps the zero byte inside its string.
  const struct {
    std::string a;
    std::string b;
    std::string result;
  } cases[] = {
      {"\\\\?\\C:\\WORK", "\\\\?\\c:\\work", "equal"},
      {"\\\\?\\C:\\Straße", "\\\\?\\c:\\STRASSE", "different"},
      {"/work/Project", "/work/project", "different"},
      {"/work/project", "/work/project", "equal"},
      {"", "/x", "invalid claimed directory name"},
      {std::string("/a\0b", 4), "/a", "invalid claimed directory name"},
      {std::string(40'000, 'a'), std::string(40'000, 'a'),
       "claimed directory name exceeds the native path bound"},
  };
  for (const auto& c : cases) {
    auto equal = compare_claimed_directory_name(c.a, c.b);
    EXPECT_EQ(equal ? (*equal ? "equal" : "different") : equal.error().message, c.result)
        << c.a.substr(0, 20);
  }
}

TEST(LocalDirectory, DisplayForm) {
  // The UNC form gets its two leading backslashes back, while a drive path just loses the prefix.
  EXPECT_EQ(strip_verbatim_prefix("\\\\?\\UNC\\srv\\share\\x"), "\\\\srv\\share\\x");
  EXPECT_EQ(strip_verbatim_prefix("\\\\?\\C:\\work"), "C:\\work");
  EXPECT_EQ(strip_verbatim_prefix("\\\\?\\"), "");
  EXPECT_EQ(strip_verbatim_prefix("C:\\x"), "C:\\x");
  EXPECT_EQ(strip_verbatim_prefix("/home/user/x"), "/home/user/x");
  // The rest is not valid UTF-8, so the name stays as it is, prefix included.
  EXPECT_EQ(strip_verbatim_prefix("\\\\?\\\xff"), "\\\\?\\\xff");
}

}  // namespace
}  // namespace velbrin::manager
