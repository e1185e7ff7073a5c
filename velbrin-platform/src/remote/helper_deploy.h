#pragma once

// Puts the helper of the right platform and version on an SSH host (checked by its SHA-256
// before it is ever run, installed when missing or different) and starts it over ssh.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "helper_proto/helper_connection.h"
#include "remote/helper_commands.h"

namespace velbrin::remote {

// The gzip stream of each platform's helper, indexed by HelperPlatform; empty when this build
// carries none for that platform.
using HelperBuilds = std::array<std::span<const unsigned char>, 4>;

struct HostKey {
  std::string destination;
  std::optional<std::uint16_t> port;
  friend auto operator<=>(const HostKey&, const HostKey&) = default;
};

struct DeployConfig {
  HelperBuilds builds;
  std::string tag;  // helper_version_tag()
  std::chrono::seconds probe_timeout{20};
  std::function<void(std::string_view)> log;  // diagnostics lines; none: silent
};

// Remembers, per process, the hosts whose helper is known to be in place.
class HelperDeployer {
 public:
  explicit HelperDeployer(DeployConfig config) : config_(std::move(config)) {}

  // The host's platform, or none when the bootstrap failed (why goes to the log).
  std::optional<HelperPlatform> ensure_remote_helper(const std::string& destination,
                                                     std::optional<std::uint16_t> port);
  // Forgets a host whose helper stopped answering, so that the next call probes again.
  void forget(const std::string& destination, std::optional<std::uint16_t> port);

 private:
  expected<HelperPlatform, std::string> bootstrap(const HostKey& key);

  DeployConfig config_;
  std::mutex mutex_;
  std::map<HostKey, HelperPlatform> bootstrapped_;
};

// Starts the installed helper over ssh; nothing is sent yet.
expected<helper_proto::HelperConnection, helper_proto::HelperError> connect_remote_helper(
    const std::string& destination, std::optional<std::uint16_t> port, std::string_view tag,
    std::chrono::seconds request_timeout);

}  // namespace velbrin::remote
