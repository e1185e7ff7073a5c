#include "sftp_browse/sftp_session.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/unicode_text.h"
#include "remote/ssh_command.h"
#include "sftp_browse/sftp_handles.h"

namespace velbrin::sftp_browse {
namespace {

namespace rb = remote_browse;
using Opened = expected<SftpBrowseSession, rb::RemoteBrowseError>;

constexpr const char* kKeyFiles[] = {"id_ed25519", "id_rsa", "id_ecdsa"};

std::string user_name(const SshBrowseTarget& target) {
  if (!trim_unicode_white_space(target.user).empty()) return target.user;
  return remote::env_user_name().value_or("");
}

// Accepts the server's key only when known_hosts records the same key for this host.
expected<void, std::string> check_host_key(const SshLibrary& lib, ssh_session ssh,
                                           const SshBrowseTarget& target) {
  switch (lib.ssh_session_is_known_server(ssh)) {
    case SSH_KNOWN_HOSTS_OK:
      return {};
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
      return fail(
          fmt::format("the host key of {} differs from the one recorded in known_hosts", target.host));
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
      return fail(fmt::format("the host key of {} is not recorded in known_hosts", target.host));
    default:
      return fail(std::string(lib.ssh_get_error(ssh)));
  }
}

// Stands in for the passphrase prompt: without one the key reader would ask for a PEM key's
// passphrase on the terminal the program was started from, and wait there.
int refuse_passphrase(const char*, char*, std::size_t, int, int, void*) { return SSH_ERROR; }

bool authenticated_with_keys(const SshLibrary& lib, ssh_session ssh,
                             const std::optional<std::filesystem::path>& ssh_folder) {
  if (!ssh_folder) return false;
  for (const char* name : kKeyFiles) {
    auto path = *ssh_folder / name;
    ssh_key key = nullptr;
    // No passphrase is ever asked for: a protected key is skipped.
    if (lib.ssh_pki_import_privkey_file(path.c_str(), nullptr, refuse_passphrase, nullptr, &key) != SSH_OK)
      continue;
    int result = lib.ssh_userauth_publickey(ssh, nullptr, key);
    lib.ssh_key_free(key);
    if (result == SSH_AUTH_SUCCESS) return true;
  }
  return false;
}

}  // namespace

std::optional<std::filesystem::path> user_ssh_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".ssh";
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    return std::filesystem::path(entry->pw_dir) / ".ssh";
  }
  return std::nullopt;
}

SftpBrowseSession::SftpBrowseSession(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
SftpBrowseSession::SftpBrowseSession(SftpBrowseSession&&) noexcept = default;
SftpBrowseSession& SftpBrowseSession::operator=(SftpBrowseSession&&) noexcept = default;
SftpBrowseSession::~SftpBrowseSession() = default;

Opened sftp_open_session(const SshBrowseTarget& target, const std::optional<std::string>& password,
                         const std::optional<std::filesystem::path>& ssh_folder) {
  const auto library = ssh_library();
  if (!library) return fail(rb::RemoteBrowseError(rb::Other{library.error()}));
  const SshLibrary& lib = **library;
  auto handles = std::make_unique<SftpBrowseSession::Handles>(lib);
  handles->ssh = lib.ssh_new();
  if (!handles->ssh) return fail(rb::RemoteBrowseError(rb::Other{"cannot create an SSH session"}));
  ssh_session ssh = handles->ssh;
  const unsigned int port = target.port == 0 ? kDefaultSshPort : target.port;
  const long timeout_seconds = 30;
  const int no = 0;
  const std::string user = user_name(target);
  // Only the inputs given here count: no SSH configuration file is read.
  lib.ssh_options_set(ssh, SSH_OPTIONS_PROCESS_CONFIG, &no);
  lib.ssh_options_set(ssh, SSH_OPTIONS_HOST, target.host.c_str());
  lib.ssh_options_set(ssh, SSH_OPTIONS_PORT, &port);
  lib.ssh_options_set(ssh, SSH_OPTIONS_USER, user.c_str());
  lib.ssh_options_set(ssh, SSH_OPTIONS_TIMEOUT, &timeout_seconds);
  const std::string known_hosts =
      ssh_folder ? (*ssh_folder / "known_hosts").string() : std::string("/dev/null");
  lib.ssh_options_set(ssh, SSH_OPTIONS_KNOWNHOSTS, known_hosts.c_str());
  lib.ssh_options_set(ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");

  if (lib.ssh_connect(ssh) != SSH_OK)
    return fail(rb::RemoteBrowseError(rb::CannotReachHost{lib.ssh_get_error(ssh)}));
  if (auto known = check_host_key(lib, ssh, target); !known) {
    return fail(rb::RemoteBrowseError(rb::CannotReachHost{known.error()}));
  }
  if (!authenticated_with_keys(lib, ssh, ssh_folder)) {
    if (!password) return fail(rb::RemoteBrowseError(rb::AuthenticationRequired{}));
    int result = lib.ssh_userauth_password(ssh, nullptr, password->c_str());
    if (result == SSH_AUTH_DENIED || result == SSH_AUTH_PARTIAL) {
      return fail(rb::RemoteBrowseError(rb::IncorrectPassword{}));
    }
    if (result != SSH_AUTH_SUCCESS) return fail(rb::RemoteBrowseError(rb::Other{lib.ssh_get_error(ssh)}));
  }
  handles->sftp = lib.sftp_new(ssh);
  if (!handles->sftp) return fail(rb::RemoteBrowseError(rb::Other{lib.ssh_get_error(ssh)}));
  if (lib.sftp_init(handles->sftp) != SSH_OK) {
    return fail(
        rb::RemoteBrowseError(rb::Other{fmt::format("SFTP start failed: {}", lib.ssh_get_error(ssh))}));
  }
  return SftpBrowseSession(std::move(handles));
}

}  // namespace velbrin::sftp_browse
