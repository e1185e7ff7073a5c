/*
 * Connects helper deployment, SSH connections and logging for this process. Separate access
 * objects share one static deployer for ensuring and forgetting helpers, while connecting bypasses
 * it but uses the same version tag.
 */
#include "remote_hosts/helper_wiring.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "base/log.h"
#include "diagnostics/remote_log.h"
#include "helper_builds/embedded_helper.h"
#include "remote/probe_timeout.h"

namespace velbrin::remote_hosts {

std::string log_timestamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // localtime_r fills this local struct, so threads logging at once do not share a buffer.
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // Comes from the same clock reading as the seconds, so the two parts belong to one moment.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{:02}:{:02}:{:02}.{:03}", local.tm_hour, local.tm_min, local.tm_sec, ms);
}

remote::HelperDeployer& process_helper_deployer() {
  // Initialised once, even when threads make the first call together. The probe time-out is
  // therefore read once here, while the connect callback asks for it on each call.
  static remote::HelperDeployer deployer(
      remote::DeployConfig{helper_builds::embedded_helper_builds(), remote::helper_version_tag(),
                           remote::remote_probe_timeout(), [](std::string_view line) {
                             // Checked for each line, so the switch can change after the deployer
                             // exists.
                             if (diagnostics::remote_log_enabled())
                               log::write_line(log::kApp, fmt::format("{} {}", log_timestamp(), line));
                           }});
  return deployer;
}

remote::HelperAccess process_helper_access() {
  // The callbacks capture nothing, so copies of the access object depend on no local state, and
  // the deployer is not built until a helper is first ensured or forgotten.
  return remote::HelperAccess{
      [](const std::string& destination, std::optional<std::uint16_t> port) {
        // The reason for a failure is dropped here; the caller learns only whether a helper is
        // available.
        return process_helper_deployer().ensure_remote_helper(destination, port).has_value();
      },
      [](const std::string& destination, std::optional<std::uint16_t> port) {
        process_helper_deployer().forget(destination, port);
      },
      [](const std::string& destination, std::optional<std::uint16_t> port) {
        return remote::connect_remote_helper(destination, port, remote::helper_version_tag(),
                                             remote::remote_probe_timeout());
      },
      [](std::string_view line) { log::write_line(log::kApp, line); },
      [](std::string_view line) {
        if (diagnostics::remote_log_enabled())
          log::write_line(log::kApp, fmt::format("{} {}", log_timestamp(), line));
      }};
}

}  // namespace velbrin::remote_hosts
