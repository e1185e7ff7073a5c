#pragma once

// An authenticated SSH connection with SFTP started on it, for browsing a host's folders. The
// host key must already be recorded in the user's known_hosts (never accepted silently); keys
// come from the user's id_ed25519, id_rsa and id_ecdsa without passphrase, then the password.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/expected.h"
#include "remote_browse/remote_browse_error.h"

namespace velbrin::sftp_browse {

// The port an SSH server listens on when nothing says otherwise.
inline constexpr std::uint16_t kDefaultSshPort = 22;

struct SshBrowseTarget {
  std::string host;
  std::string user;        // blank: the local user name
  std::uint16_t port = 0;  // 0: kDefaultSshPort
  friend bool operator==(const SshBrowseTarget&, const SshBrowseTarget&) = default;
};

// The user's SSH folder (~/.ssh), which holds known_hosts and the key files.
std::optional<std::filesystem::path> user_ssh_folder();

class SftpBrowseSession {
 public:
  SftpBrowseSession(SftpBrowseSession&&) noexcept;
  SftpBrowseSession& operator=(SftpBrowseSession&&) noexcept;
  ~SftpBrowseSession();

  struct Handles;
  Handles& handles() { return *handles_; }

 private:
  friend expected<SftpBrowseSession, remote_browse::RemoteBrowseError> sftp_open_session(
      const SshBrowseTarget&, const std::optional<std::string>&, const std::optional<std::filesystem::path>&);
  explicit SftpBrowseSession(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
};

// Connects, checks the host key, authenticates and starts SFTP.
expected<SftpBrowseSession, remote_browse::RemoteBrowseError> sftp_open_session(
    const SshBrowseTarget& target, const std::optional<std::string>& password,
    const std::optional<std::filesystem::path>& ssh_folder);

}  // namespace velbrin::sftp_browse
