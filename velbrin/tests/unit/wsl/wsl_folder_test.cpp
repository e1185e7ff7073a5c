#include "wsl/wsl_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"

namespace velbrin::wsl {
namespace {

using namespace remote_browse;
using Names = std::vector<std::string>;

// Puts the fake wsl.exe first on PATH for the test's duration.
class WslFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // Copied into a string at once, since the pointer from getenv may not outlive the setenv calls
    // below.
    saved_path_ = path ? path : "";
    ::setenv("PATH", std::string(VELBRIN_TEST_FIXTURES).append("/fake-wsl:").append(saved_path_).c_str(), 1);
    ::setenv("VELBRIN_FAKE_WSL_ARGS", (folder_.path() / "args").c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise inherit the
  // changed PATH.
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("VELBRIN_FAKE_WSL_ARGS");
  }
  std::string recorded_args() const {
    std::ifstream file(folder_.path() / "args");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  os::SystemCommandRunner runner_;
  testing_support::TempFolder folder_;
  std::string saved_path_;
};

TEST_F(WslFolderTest, FoldersAreKeptAndSortedByBytes) {
  auto names = list_wsl_folder("Ubuntu", "/home/user", runner_);
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (Names{".git", "bin", "src"}));
  // With --exec no shell interprets the arguments. The -p flag makes ls end folder names with a
  // slash, which lets files be told apart and dropped.
  EXPECT_EQ(recorded_args(), "-d\nUbuntu\n--exec\nls\n-1\n-A\n--color=never\n-p\n--\n/home/user\n");
}

TEST_F(WslFolderTest, APathStartingWithADashIsPassedAfterTheSeparator) {
  ASSERT_TRUE(list_wsl_folder("Ubuntu", "-rf", runner_));
  EXPECT_EQ(recorded_args(), "-d\nUbuntu\n--exec\nls\n-1\n-A\n--color=never\n-p\n--\n-rf\n");
}

TEST_F(WslFolderTest, HomeFoldersAreReachedFromTheHomeStartFolder) {
  ASSERT_TRUE(list_wsl_folder("Ubuntu", "~", runner_));
  // No shell means nobody expands a tilde, so --cd sets the start folder and the path becomes
  // relative to it: "~" turns into "." and "~/src" into "src".
  EXPECT_EQ(recorded_args(), "-d\nUbuntu\n--cd\n~\n--exec\nls\n-1\n-A\n--color=never\n-p\n--\n.\n");
  ASSERT_TRUE(list_wsl_folder("Ubuntu", "~/src/$(id)", runner_));
  // The $(id) part must arrive as literal text.
  EXPECT_EQ(recorded_args(), "-d\nUbuntu\n--cd\n~\n--exec\nls\n-1\n-A\n--color=never\n-p\n--\nsrc/$(id)\n");
}

TEST_F(WslFolderTest, NoFoldersIsAnEmptyList) {
  auto names = list_wsl_folder("Files", "/", runner_);
  // Tests that a result exists, not that it has entries: an empty folder is a success, distinct
  // from an error.
  ASSERT_TRUE(names);
  EXPECT_TRUE(names->empty());
}

TEST_F(WslFolderTest, InvalidUtf8InNamesIsReplaced) {
  auto names = list_wsl_folder("Latin1", "/", runner_);
  ASSERT_TRUE(names);
  // The bytes EF BF BD are U+FFFD, the replacement character, standing where the undecodable byte
  // was.
  EXPECT_EQ(*names, (Names{"caf\xEF\xBF\xBD", "plain"}));
}

TEST_F(WslFolderTest, FailuresAreToldApartByTheirErrorText) {
  struct Case {
    const char* distribution;
    RemoteBrowseError error;
    const char* text;
  };
  const Case cases[] = {
      {"Missing", PathNotFound{}, "Path not found"},
      {"Locked", PermissionDenied{}, "Permission denied"},
      {"Gone", WslDistroUnavailable{"Gone"}, "WSL distro 'Gone' is not available"},
      {"Stopped", WslDistroUnavailable{"Stopped"}, "WSL distro 'Stopped' is not available"},
      {"Blank", Other{""}, ""},
      {"Broken", Other{"something else broke"}, "something else broke"},
  };
  for (const auto& test : cases) {
    // The path is the same for each case, so only the distribution decides the error.
    auto names = list_wsl_folder(test.distribution, "/x", runner_);
    ASSERT_FALSE(names) << test.distribution;
    EXPECT_EQ(names.error(), test.error) << test.distribution;
    EXPECT_EQ(remote_browse_error_text(names.error()), test.text);
  }
}

// PATH is narrowed to the still empty temporary folder, so no wsl.exe can be found; TearDown puts
// the saved value back.
TEST_F(WslFolderTest, MissingWslIsNotInstalled) {
  ::setenv("PATH", folder_.path().c_str(), 1);
  auto names = list_wsl_folder("Ubuntu", "/", runner_);
  ASSERT_FALSE(names);
  EXPECT_EQ(names.error(), RemoteBrowseError(WslNotInstalled{}));
  EXPECT_EQ(remote_browse_error_text(names.error()), "WSL is not installed");
}

}  // namespace
}  // namespace velbrin::wsl
