/*
 * Exercises folder browsing over SFTP against a real ssh server on this machine, with keys and
 * known hosts read from a private folder instead of the user's own. The fixture prepares a setup
 * that signs in; each test then removes or replaces one piece and checks the resulting error. A
 * browser object keeps its connection and password between calls, so several tests look at its
 * state after a listing. The last test runs the browser in a child process to watch its terminal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "sftp_browse/sftp_browse_ops.h"
#include "testing/eventually.h"
#include "testing/loopback_sshd.h"

namespace velbrin::sftp_browse {
namespace {

namespace fs = std::filesystem;
namespace rb = remote_browse;

class SftpBrowseOverSsh : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::sshd_available()) GTEST_SKIP() << "no sshd on this machine";
    sshd_ = std::make_unique<testing_support::LoopbackSshd>();
    ASSERT_TRUE(sshd_->running());
    ssh_folder_ = sshd_->folder() / "user-ssh";
    fs::create_directories(ssh_folder_);
    // The key gets a usual default name, because the browser is given only the folder and has to
    // find keys there by itself.
    fs::copy_file(sshd_->client_key(), ssh_folder_ / "id_ed25519");
    trust(sshd_->host_public_key());
  }

  // Records a key for the server's address. A public key file holds type, key and an optional
  // comment; just the first two are read. Opening the file for writing empties it, so a second
  // call replaces the earlier entry.
  void trust(const fs::path& public_key) {
    std::ifstream in(public_key);
    std::string type, key;
    in >> type >> key;
    // Known hosts entries put the address in brackets when a port is given, in the form
    // [address]:port.
    std::ofstream(ssh_folder_ / "known_hosts")
        << "[127.0.0.1]:" << sshd_->port() << " " << type << " " << key << "\n";
  }

  // Builds an unconnected browser; the connection is made on the first listing.
  SshBrowser browser(std::optional<std::string> password = std::nullopt) {
    SshBrowser b;
    b.target = {"127.0.0.1", sshd_->user(), static_cast<std::uint16_t>(sshd_->port())};
    b.password = std::move(password);
    b.ssh_folder = ssh_folder_;
    return b;
  }

  std::unique_ptr<testing_support::LoopbackSshd> sshd_;
  fs::path ssh_folder_;
};

TEST_F(SftpBrowseOverSsh, ListsSubFoldersSortedWithoutFilesOrLinks) {
  auto root = sshd_->home() / "browse";
  for (const char* name : {".hidden", "Beta", "alpha", "Zeta"}) fs::create_directories(root / name);
  std::ofstream(root / "b.txt") << "file";
  fs::create_directory_symlink(root / "alpha", root / "link-to-alpha");
  // The key signs in, so this password is not needed. It is given to show that a successful
  // connection clears it.
  auto b = browser("unused");
  auto listing = run_ssh_blocking(b, root.string());
  ASSERT_TRUE(listing) << rb::remote_browse_error_text(listing.error());
  EXPECT_EQ(listing->path, root.string());
  // Sorting ignores case: in plain byte order "Beta" and "Zeta" would both come before "alpha".
  // The text file and the link are left out, even though the link leads to a folder.
  EXPECT_EQ(listing->folders, (std::vector<std::string>{".hidden", "alpha", "Beta", "Zeta"}));
  // Connected: the password is gone, and a missing folder leaves the connection usable.
  EXPECT_FALSE(b.password);
  auto missing = run_ssh_blocking(b, (root / "nothing").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), rb::RemoteBrowseError(rb::PathNotFound{}));
  EXPECT_TRUE(run_ssh_blocking(b, root.string()));
}

TEST_F(SftpBrowseOverSsh, HomeIsTheServersStartFolder) {
  auto b = browser();
  auto listing = run_ssh_blocking(b, "~");
  ASSERT_TRUE(listing) << rb::remote_browse_error_text(listing.error());
  // The server runs as the current user and starts in the folder from the user database, so the
  // expected value is taken from there and not from the environment.
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_TRUE(entry);
  std::string home = entry->pw_dir;
  while (home.size() > 1 && home.ends_with('/')) home.pop_back();
  EXPECT_EQ(listing->path, home);
}

TEST_F(SftpBrowseOverSsh, WithoutAcceptedKeysAskForAPassword) {
  // With no key left, the outcome depends on the password alone: none given asks for one, a wrong
  // one is reported as incorrect.
  fs::remove(ssh_folder_ / "id_ed25519");
  auto without = browser();
  auto listing = run_ssh_blocking(without, "~");
  ASSERT_FALSE(listing);
  EXPECT_EQ(listing.error(), rb::RemoteBrowseError(rb::AuthenticationRequired{}));
  // This server takes no passwords: a typed one is refused and kept for another try.
  auto with = browser("secret");
  auto refused = run_ssh_blocking(with, "~");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), rb::RemoteBrowseError(rb::IncorrectPassword{}));
  EXPECT_EQ(with.password, "secret");
  // A failed sign-in must leave no half-open connection behind that the next try would pick up.
  EXPECT_FALSE(with.connection);
}

TEST_F(SftpBrowseOverSsh, UnknownOrChangedHostKeyIsRefused) {
  // A host without an entry and a host with a different key give separate messages, so each case
  // is set up by itself.
  fs::remove(ssh_folder_ / "known_hosts");
  auto unknown = browser();
  auto listing = run_ssh_blocking(unknown, "~");
  ASSERT_FALSE(listing);
  ASSERT_TRUE(std::holds_alternative<rb::CannotReachHost>(listing.error()));
  EXPECT_EQ(std::get<rb::CannotReachHost>(listing.error()).detail,
            "the host key of 127.0.0.1 is not recorded in known_hosts");

  sshd_->distrust_host_key();
  // Writes another key under the same address and port, which turns the unknown host into a
  // changed one.
  trust(sshd_->folder() / "other_key.pub");
  auto changed = browser();
  auto again = run_ssh_blocking(changed, "~");
  ASSERT_FALSE(again);
  ASSERT_TRUE(std::holds_alternative<rb::CannotReachHost>(again.error()));
  EXPECT_EQ(std::get<rb::CannotReachHost>(again.error()).detail,
            "the host key of 127.0.0.1 differs from the one recorded in known_hosts");
}

// Started from a terminal, the browser never asks there for a key's passphrase: the protected
// key (a PEM one, which the key reader would otherwise ask for) is skipped and the next signs in.
TEST_F(SftpBrowseOverSsh, AProtectedKeyIsSkippedAndItsPassphraseNeverAskedForOnTheTerminal) {
  // Frees the first name for the protected key, so that the working key is reached only after the
  // protected one has been passed over.
  fs::rename(ssh_folder_ / "id_ed25519", ssh_folder_ / "id_rsa");
  ASSERT_EQ(testing_support::LoopbackSshd::run({"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-m", "PEM",
                                                "-N", "locked", "-f", (ssh_folder_ / "id_ed25519").string()}),
            0);
  // The test must not gain this terminal as its own, and reads must return at once when nothing is
  // waiting, or the polling below would block.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string terminal_name = ::ptsname(terminal);
  auto b = browser();
  const pid_t child = ::fork();
  // The child leaves through _exit in every case, so it never runs the parent's remaining test
  // code or exit handlers.
  if (child == 0) {
    // A session of its own whose controlling terminal is the new one.
    ::setsid();
    // On Linux, a session leader without a terminal gains the first one it opens, which is why the
    // new session comes first. Status 2 sets a failed open apart from a failed listing.
    if (::open(terminal_name.c_str(), O_RDWR) < 0) ::_exit(2);
    ::_exit(run_ssh_blocking(b, "~") ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  std::string written;
  const auto read_terminal = [&] {
    char chunk[256];
    // The loop ends when nothing is waiting and also on the error that a read gives once the child
    // has closed its side.
    for (ssize_t count; (count = ::read(terminal, chunk, sizeof chunk)) > 0;) written.append(chunk, count);
  };
  int status = 0;
  // Output is drained on each round, so it is available for the failure message if the child
  // hangs. The wait returns 0 while the child runs and its id once it has ended.
  const bool ended = testing_support::eventually([&] {
    read_terminal();
    return ::waitpid(child, &status, WNOHANG) == child;
  });
  // A child stuck at a prompt would outlive the test, so it is killed and collected before the
  // test fails.
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  // Picks up text written between the last poll and the child's end.
  read_terminal();
  ::close(terminal);
  ASSERT_TRUE(ended) << "the browser waits for a passphrase; the terminal shows: " << written;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the key after the protected one did not sign in";
  EXPECT_EQ(written, "") << "written to the terminal";
}

}  // namespace
}  // namespace velbrin::sftp_browse
