/*
 * Tests the ssh connection check, the mapping of I/O errors to browse errors, and the parsing of
 * WSL distro lists. The command line is compared word by word without running it. Outcomes are
 * produced by a script named ssh placed first on PATH, so no network or server is involved.
 */
#include "remote_browse/ssh_host_test.h"

#include <gtest/gtest.h>

#include <fstream>

#include "remote_browse/wsl_distros.h"
#include "testing/temp_folder.h"

namespace velbrin::remote_browse {
namespace {

using Args = std::vector<std::string>;

// BatchMode makes ssh fail instead of prompting, and ConnectTimeout is in seconds. The remote
// command "true" does nothing and exits with 0, so success means that login worked. A host that
// starts with a hyphen gives no command line, as ssh would read it as an option.
TEST(SshHostTest, CommandLine) {
  auto argv = test_ssh_host({"alice", "example-host", 2222});
  ASSERT_TRUE(argv);
  EXPECT_EQ(*argv, (Args{"ssh", "-o", "BatchMode=yes", "-o", "ConnectTimeout=8", "-p", "2222",
                         "alice@example-host", "true"}));
  EXPECT_EQ(*test_ssh_host({std::nullopt, "h", std::nullopt}),
            (Args{"ssh", "-o", "BatchMode=yes", "-o", "ConnectTimeout=8", "h", "true"}));
  EXPECT_FALSE(test_ssh_host({std::nullopt, "-oProxyCommand=x", std::nullopt}));
}

// A stand-in "ssh" first on PATH that behaves as the script says.
class FakeSsh {
 public:
  explicit FakeSsh(const std::string& script) {
    auto program = folder_.path() / "ssh";
    // The temporary stream closes here; a script still open for writing could not be executed.
    std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer from getenv.
    old_path_ = path ? path : "";
    ::setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
  }
  // Runs before the members are destroyed, so PATH stops naming the folder while it still exists.
  ~FakeSsh() { ::setenv("PATH", old_path_.c_str(), 1); }

 private:
  testing_support::TempFolder folder_;
  std::string old_path_;
};

// The denial is recognized in any letter case. Otherwise the first stderr line is shown, trimmed,
// and a blank first line gives the general text even if more follows.
TEST(SshHostTest, OutcomesTable) {
  struct Case {
    const char* script;
    SshTestResult result;
    std::chrono::milliseconds limit{std::chrono::seconds(60)};
  };
  const Case cases[] = {
      {"exit 0", {SshTestState::Connected, "Connected"}},
      {"echo 'u@h: PERMISSION DENIED (publickey,password).' >&2; exit 255",
       {SshTestState::NeedsAuthentication, "Authentication required"}},
      {"echo '  ssh: connect to host h port 22: Connection timed out  ' >&2; echo more >&2; exit 255",
       {SshTestState::Failed, "ssh: connect to host h port 22: Connection timed out"}},
      {"printf '\\nlater text\\n' >&2; exit 255", {SshTestState::Failed, "Connection failed"}},
      {"exit 255", {SshTestState::Failed, "Connection failed"}},
      {"exec sleep 30", {SshTestState::Failed, "Connection timed out"}, std::chrono::milliseconds(300)},
  };
  for (const auto& c : cases) {
    // Lives for one iteration, so each case starts from the original PATH.
    FakeSsh fake(c.script);
    EXPECT_EQ(map_ssh_failure({std::nullopt, "h", std::nullopt}, c.limit), c.result) << c.script;
  }
}

TEST(SshHostTest, IoErrorsAsBrowseErrors) {
  EXPECT_EQ(browse_error_from_io({IoErrorKind::not_found, "x"}), RemoteBrowseError(PathNotFound{}));
  EXPECT_EQ(browse_error_from_io({IoErrorKind::permission_denied, "x"}),
            RemoteBrowseError(PermissionDenied{}));
  EXPECT_EQ(browse_error_from_io({IoErrorKind::other, "disk"}), RemoteBrowseError(Other{"disk"}));
  EXPECT_EQ(remote_browse_error_text(WslDistroUnavailable{"Ubuntu"}), "WSL distro 'Ubuntu' is not available");
}

TEST(WslDistros, Utf16Output) {
  std::u16string text = u"\uFEFFUbuntu\r\n\r\nDebian\r\n";
  std::string bytes;
  for (char16_t unit : text) {
    // Low byte first, as in UTF-16LE: "U" becomes 55 00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  EXPECT_EQ(wsl_distros_from_output(bytes), (std::vector<std::string>{"Ubuntu", "Debian"}));
  // An odd byte at the end is dropped.
  EXPECT_EQ(wsl_distros_from_output(bytes + "x"), (std::vector<std::string>{"Ubuntu", "Debian"}));
  EXPECT_TRUE(wsl_distros_from_output("x").empty());
  // The length is given because the text holds zero bytes. 41 00 is "A", and 00 D8 is a lone
  // surrogate, which becomes U+FFFD, EF BF BD in UTF-8.
  EXPECT_EQ(wsl_distros_from_output(std::string("A\0\0\xD8", 4)),
            (std::vector<std::string>{"A\xEF\xBF\xBD"}));
  os::SystemCommandRunner runner;
  EXPECT_TRUE(list_wsl_distros(runner).empty());  // no wsl.exe here
}

}  // namespace
}  // namespace velbrin::remote_browse
