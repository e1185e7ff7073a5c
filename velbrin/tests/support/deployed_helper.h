#pragma once

// Installs this build's remote helper on the loopback test host, as the desktop does on first use.

#include <chrono>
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

}  // namespace velbrin::testing_support
