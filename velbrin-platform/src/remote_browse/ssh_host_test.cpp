/*
 * Checks an SSH host by running the remote command "true" and sorts the result into connected,
 * needing authentication or failed. test_ssh_host just builds the argument list; map_ssh_failure
 * calls it, runs the program and reads the exit status, stderr and elapsed time.
 */
#include "remote_browse/ssh_host_test.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "os/command_runner.h"
#include "remote/ssh_command.h"

namespace velbrin::remote_browse {
expected<std::vector<std::string>, std::string> test_ssh_host(const SshHostTarget& target) {
  std::string destination = target.user ? *target.user + "@" + target.host : target.host;
  // ssh would read a leading "-" as an option; checking the joined text covers the user part as
  // well as the host.
  if (destination.starts_with('-')) return fail("SSH destination must not begin with \"-\": " + destination);
  // BatchMode makes ssh fail instead of waiting for a password that nobody can type.
  std::vector<std::string> argv{remote::ssh_program_path(), "-o", "BatchMode=yes", "-o", "ConnectTimeout=8"};
  if (target.port) argv.insert(argv.end(), {"-p", std::to_string(*target.port)});
  argv.insert(argv.end(), {destination, "true"});
  return argv;
}

SshTestResult map_ssh_failure(const SshHostTarget& target, std::chrono::milliseconds limit) {
  auto argv = test_ssh_host(target);
  if (!argv) return {SshTestState::Failed, argv.error()};
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv->begin() + 1, argv->end());
  auto output = os::run_system_command(argv->front(), args, os::CommandOptions{limit, std::nullopt});
  if (!output) return {SshTestState::Failed, "Could not start SSH: " + output.error().message};
  if (output->success) return {SshTestState::Connected, "Connected"};
  // Lowercases a copy for the search, so the message shown below keeps its original case.
  std::string lowered = output->stderr_text;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (lowered.find("permission denied") != std::string::npos) {
    return {SshTestState::NeedsAuthentication, "Authentication required"};
  }
  // A run stopped at the limit is recognised by elapsed time, after the check for a denied login,
  // which is the more specific answer.
  if (std::chrono::steady_clock::now() - started >= limit)
    return {SshTestState::Failed, "Connection timed out"};
  std::string_view first_line = output->stderr_text;
  first_line = trim_unicode_white_space(first_line.substr(0, first_line.find('\n')));
  if (first_line.empty()) return {SshTestState::Failed, "Connection failed"};
  return {SshTestState::Failed, std::string(first_line)};
}

RemoteBrowseError browse_error_from_io(const IoError& error) {
  if (error.kind == IoErrorKind::not_found) return PathNotFound{};
  if (error.kind == IoErrorKind::permission_denied) return PermissionDenied{};
  return Other{error.message};
}

}  // namespace velbrin::remote_browse
