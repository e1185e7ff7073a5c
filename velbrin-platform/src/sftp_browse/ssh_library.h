#pragma once

// libssh, and the Kerberos libraries it brings (about a megabyte resident once mapped, and its
// constructor starts its crypto), opened with the first remote folder browsed rather than at
// start-up.

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <string>

#include "base/expected.h"
#include "os/shared_library.h"

namespace velbrin::sftp_browse {

// clang-format off
#define VELBRIN_SSH_FUNCTIONS(X) \
  X(ssh_new)                     \
  X(ssh_free)                    \
  X(ssh_options_set)             \
  X(ssh_connect)                 \
  X(ssh_disconnect)              \
  X(ssh_is_connected)            \
  X(ssh_get_error)               \
  X(ssh_session_is_known_server) \
  X(ssh_pki_import_privkey_file) \
  X(ssh_userauth_publickey)      \
  X(ssh_userauth_password)       \
  X(ssh_key_free)                \
  X(ssh_string_free_char)        \
  X(sftp_new)                    \
  X(sftp_init)                   \
  X(sftp_free)                   \
  X(sftp_get_error)              \
  X(sftp_canonicalize_path)      \
  X(sftp_stat)                   \
  X(sftp_attributes_free)        \
  X(sftp_opendir)                \
  X(sftp_readdir)                \
  X(sftp_dir_eof)                \
  X(sftp_closedir)
// clang-format on

struct SshLibrary {
  VELBRIN_SSH_FUNCTIONS(VELBRIN_LIBRARY_FUNCTION)
};

// Opened once for the process; the text says why it could not be.
expected<const SshLibrary*, std::string> ssh_library();

}  // namespace velbrin::sftp_browse
