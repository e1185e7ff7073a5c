#pragma once

// Installs this build's remote helper on the loopback test host, as the desktop does on first use.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "remote/helper_deploy.h"
#include "testing/file_bytes.h"
#include "testing/loopback_sshd.h"

namespace velbrin::testing_support {

// `helper_gz` is the suite's path of the compressed helper build. False when it was not installed.
inline bool deploy_helper_to_test_host(const char* helper_gz) {
  // The deploy configuration keeps only a view of the helper's bytes.
  const std::vector<unsigned char> build = read_file_bytes(helper_gz);
  remote::HelperDeployer deployer(
      remote::DeployConfig{{build, {}, {}, {}}, remote::helper_version_tag(), std::chrono::seconds(20), {}});
  return deployer.ensure_remote_helper(kSshHostAlias, std::nullopt).has_value();
}

// A loopback host that "ssh" on PATH reaches, with the remote helper installed; none when the
// server did not start or the helper could not be installed.
inline std::unique_ptr<LoopbackSshd> start_test_host_with_helper(const char* helper_gz) {
  auto sshd = std::make_unique<LoopbackSshd>();
  if (!sshd->running()) return nullptr;
  sshd->use_client();
  if (!deploy_helper_to_test_host(helper_gz)) return nullptr;
  return sshd;
}

}  // namespace velbrin::testing_support
