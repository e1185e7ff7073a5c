#pragma once

// This user's own SSH folder for the loopback server, as the SFTP browser reads it.

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/loopback_sshd.h"

namespace velbrin::test_support {

// Fills `ssh` with the server's client key, its host key in known_hosts and the alias "loop" for it.
inline void write_user_ssh_folder(const std::filesystem::path& ssh,
                                  const testing_support::LoopbackSshd& sshd) {
  std::filesystem::create_directories(ssh);
  std::filesystem::copy_file(sshd.client_key(), ssh / "id_ed25519");
  std::ifstream host_key(sshd.host_public_key());
  std::string type, key;
  host_key >> type >> key;
  std::ofstream(ssh / "known_hosts") << "[127.0.0.1]:" << sshd.port() << " " << type << " " << key << "\n";
  std::ofstream(ssh / "config") << "Host loop\n  HostName 127.0.0.1\n  Port " << sshd.port() << "\n  User "
                                << sshd.user() << "\n";
}

}  // namespace velbrin::test_support
