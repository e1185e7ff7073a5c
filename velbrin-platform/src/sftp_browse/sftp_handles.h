#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include "sftp_browse/sftp_session.h"

namespace velbrin::sftp_browse {

struct SftpBrowseSession::Handles {
  ssh_session ssh = nullptr;
  sftp_session sftp = nullptr;
  ~Handles() {
    if (sftp) sftp_free(sftp);
    if (ssh) {
      if (ssh_is_connected(ssh)) ssh_disconnect(ssh);
      ssh_free(ssh);
    }
  }
};

}  // namespace velbrin::sftp_browse
