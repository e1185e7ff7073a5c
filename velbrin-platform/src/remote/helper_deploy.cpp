#include "remote/helper_deploy.h"

#include <fmt/format.h>

#include "app_paths/app_paths.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "os/command_runner.h"
#include "remote/gzip_digest.h"
#include "remote/ssh_command.h"

namespace velbrin::remote {
namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool isolated_gui_mode() {
  ensure_app_paths();
  return app_paths().is_isolated();
}

std::string exit_text(const os::CommandOutput& output) {
  return output.exit_code ? fmt::format("Some({})", *output.exit_code) : std::string("None");
}

expected<os::CommandOutput, std::string> run_ssh(const HostKey& key, const std::string& remote_command,
                                                 const os::CommandOptions& options) {
  auto command = build_ssh_exec_command(key.destination, key.port, remote_command);
  if (!command) return fail(command.error());
  auto output = os::run_system_command(command->program, command->args, options);
  if (!output) return fail(output.error().message);
  return std::move(*output);
}

}  // namespace

std::optional<HelperPlatform> HelperDeployer::ensure_remote_helper(const std::string& destination,
                                                                   std::optional<std::uint16_t> port) {
  if (isolated_gui_mode()) return std::nullopt;
  HostKey key{destination, port};
  {
    std::lock_guard lock(mutex_);
    if (auto found = bootstrapped_.find(key); found != bootstrapped_.end()) return found->second;
  }
  const auto started = std::chrono::steady_clock::now();
  auto platform = bootstrap(key);
  if (!platform) {
    if (config_.log)
      config_.log(fmt::format("bootstrap_remote: {} failed: {}", destination, platform.error()));
    return std::nullopt;
  }
  {
    std::lock_guard lock(mutex_);
    bootstrapped_[key] = *platform;
  }
  if (config_.log) {
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    config_.log(fmt::format("bootstrap_remote: probe+install for {} took {} ms (cached for session)",
                            destination, elapsed.count()));
  }
  return *platform;
}

void HelperDeployer::forget(const std::string& destination, std::optional<std::uint16_t> port) {
  std::lock_guard lock(mutex_);
  bootstrapped_.erase(HostKey{destination, port});
}

expected<HelperPlatform, std::string> HelperDeployer::bootstrap(const HostKey& key) {
  const os::CommandOptions probe_options{config_.probe_timeout, std::nullopt};
  auto probe = run_ssh(key, kPlatformProbeCommand, probe_options);
  if (!probe) return fail(probe.error());
  if (!probe->success) return fail(fmt::format("ssh exit {}: {}", exit_text(*probe), probe->stderr_text));
  auto platform = parse_uname_platform(utf8_lossy(probe->stdout_bytes));
  if (!platform) return fail(platform_probe_error_text(platform.error()));
  auto build = config_.builds[static_cast<std::size_t>(*platform)];
  if (build.empty()) return fail(std::string("this build carries no helper for the host's platform"));

  auto installed = run_ssh(key, helper_probe_command(config_.tag), probe_options);
  if (!installed) return fail(installed.error());
  const std::string remote_output = utf8_lossy(installed->stdout_bytes);
  const std::string_view remote_digest = trim_unicode_white_space(remote_output);
  if (installed->success && !remote_digest.empty()) {
    // A damaged embedded build is never sent.
    auto local_digest = gunzip_sha256_hex(build);
    if (!local_digest) return fail(local_digest.error());
    if (equal_ignoring_ascii_case(remote_digest, *local_digest)) return *platform;
  } else if (auto local_digest = gunzip_sha256_hex(build); !local_digest) {
    return fail(local_digest.error());
  }

  std::string_view bytes(reinterpret_cast<const char*>(build.data()), build.size());
  auto install = run_ssh(key, helper_install_command(config_.tag), os::CommandOptions{std::nullopt, bytes});
  if (!install) return fail(install.error());
  if (!install->success)
    return fail(fmt::format("install ssh exit {}: {}", exit_text(*install), install->stderr_text));
  return *platform;
}

expected<helper_proto::HelperConnection, helper_proto::HelperError> connect_remote_helper(
    const std::string& destination, std::optional<std::uint16_t> port, std::string_view tag,
    std::chrono::seconds request_timeout) {
  if (isolated_gui_mode()) {
    return fail(helper_proto::HelperError(helper_proto::helper_error::Io{
        IoError{IoErrorKind::permission_denied, "remote I/O is unavailable in isolated GUI mode"}}));
  }
  auto command = build_ssh_exec_command(destination, port, helper_exec_command(tag));
  if (!command) {
    return fail(helper_proto::HelperError(
        helper_proto::helper_error::Spawn{IoError{IoErrorKind::invalid_input, command.error()}}));
  }
  auto connection = helper_proto::spawn_helper_process(command->argv());
  if (!connection) return fail(connection.error());
  connection->timeout = request_timeout;
  return connection;
}

}  // namespace velbrin::remote
