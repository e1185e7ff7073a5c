#pragma once

#include "sftp_browse/sftp_session.h"
#include "sftp_browse/ssh_library.h"

namespace velbrin::sftp_browse {

struct SftpBrowseSession::Handles {
  const SshLibrary& lib;
  ssh_session ssh = nullptr;
  sftp_session sftp = nullptr;
  explicit Handles(const SshLibrary& library) : lib(library) {}
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (sftp) lib.sftp_free(sftp);
    if (ssh) {
      if (lib.ssh_is_connected(ssh)) lib.ssh_disconnect(ssh);
      lib.ssh_free(ssh);
    }
  }
};

}  // namespace velbrin::sftp_browse
