#include "bridge/engine/executor_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>

#include "base/log.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "bridge/engine/bridge_room.h"
#include "bridge/engine/executor_engine.h"
#include "client_executor/capability_builders.h"
#include "client_executor/policy.h"
#include "client_executor/ssh_policy.h"
#include "relay/secure_memory.h"

namespace velbrin::bridge {
namespace {

constexpr std::string_view kTag = "agent-bridge-executor";
constexpr std::size_t kHeldLineLimit = 65536;
constexpr std::chrono::seconds kMaxRunTime{300};

expected<client_executor::ClientExecutor, std::string> build_executor(
    const AgentBridgeExecutorArgs& options) {
  auto command_bytes = read_bridge_policy_file(options.command_policy, "command policy");
  if (!command_bytes) return fail(command_bytes.error());
  auto commands = client_executor::read_command_policy(*command_bytes);
  if (!commands)
    return fail("invalid Agent Bridge command policy: " + client_executor::error_text(commands.error()));

  client_executor::ClientExecutorFilePolicy files{1, {}};
  if (options.file_policy) {
    auto file_bytes = read_bridge_policy_file(*options.file_policy, "file policy");
    if (!file_bytes) return fail(file_bytes.error());
    auto read = client_executor::read_file_policy(*file_bytes);
    if (!read) return fail("invalid Agent Bridge file policy: " + client_executor::error_text(read.error()));
    files = std::move(*read);
  }

  std::vector<client_executor::ClientTarget> targets;
  if (options.workspace) {
    auto workspace = client_executor::local_workspace_capability(*options.workspace);
    if (!workspace)
      return fail("could not configure Agent Bridge workspace: " +
                  client_executor::workspace_error_text(workspace.error()));
    targets.push_back(std::move(*workspace));
  }
  if (options.ssh_policy) {
    auto ssh_bytes = read_bridge_policy_file(*options.ssh_policy, "SSH policy");
    if (!ssh_bytes) return fail(ssh_bytes.error());
    auto ssh_targets = client_executor::read_ssh_policy(*ssh_bytes);
    if (!ssh_targets) return fail(ssh_targets.error());
    for (auto& target : *ssh_targets) targets.push_back(std::move(target));
  }
  client_executor::offer_file_operations(targets, files);
  auto executor =
      client_executor::build_client_executor(std::move(targets), std::move(*commands), std::move(files));
  if (!executor)
    return fail("could not configure Agent Bridge workspace: " +
                client_executor::error_text(executor.error()));
  return std::move(*executor);
}

}  // namespace

expected<std::string, std::string> read_invite_line(int input) {
  relay::SecretText line;
  bool any = false;
  bool ended_line = false;
  std::size_t length = 0;
  char buffer[8192];
  while (!ended_line) {
    const ssize_t got = ::read(input, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(fmt::format("could not read Agent Bridge invite from stdin: {}", std::strerror(errno)));
    }
    if (got == 0) break;
    any = true;
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    if (auto end = chunk.find('\n'); end != std::string_view::npos) {
      chunk = chunk.substr(0, end + 1);
      ended_line = true;
    }
    length += chunk.size();
    if (line.size() < kHeldLineLimit) line.append(chunk.substr(0, kHeldLineLimit - line.size()));
  }
  ::explicit_bzero(buffer, sizeof buffer);
  if (!any) return fail(std::string("Agent Bridge invite from stdin is empty"));
  if (length > kInviteLimit) return fail(std::string("Agent Bridge invite is too long"));
  if (!is_valid_utf8(line.view()))
    return fail(std::string("Agent Bridge invite from stdin is not valid UTF-8"));
  auto trimmed = trim_unicode_white_space(line.view());
  if (trimmed.empty()) return fail(std::string("Agent Bridge invite from stdin is empty"));
  return std::string(trimmed);
}

expected<std::string, std::string> read_bridge_policy_file(const std::filesystem::path& path,
                                                           std::string_view label) {
  const auto unreadable = [&] { return fail(fmt::format("could not read Agent Bridge {}", label)); };
  // Checked on the opened descriptor, so the file read is the file checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unreadable();
  struct stat info {};
  std::string bytes;
  bool ok = ::fstat(fd, &info) == 0;
  if (ok && (!S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > kPolicyFileLimit)) {
    ::close(fd);
    return fail(fmt::format("Agent Bridge {} is invalid or too large", label));
  }
  char buffer[8192];
  while (ok) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kPolicyFileLimit) {
      ::close(fd);
      return fail(fmt::format("Agent Bridge {} is invalid or too large", label));
    }
  }
  ::close(fd);
  if (!ok) return unreadable();
  return bytes;
}

expected<void, std::string> run_bridge_executor_cli(const AgentBridgeExecutorArgs& options, int input) {
  std::string invite_text;
  if (const auto* given = std::get_if<InviteText>(&options.invite)) {
    invite_text = std::string(trim_unicode_white_space(given->text));
  } else {
    auto line = read_invite_line(input);
    if (!line) return fail(line.error());
    invite_text = std::move(*line);
  }
  auto invite = relay::parse_invite(invite_text, options.loopback);
  std::fill(invite_text.begin(), invite_text.end(), '\0');
  if (!invite) return fail("invalid Agent Bridge invite: " + invite.error().text());

  auto executor = build_executor(options);
  if (!executor) return fail(executor.error());
  auto bridge = join_bridge_room(*invite);
  if (!bridge) return fail(bridge.error());
  return run_bridge_executor(std::move(*bridge), std::move(*executor), kMaxRunTime);
}

int run_agent_bridge_executor(const AgentBridgeExecutorArgs& options) {
  auto served = run_bridge_executor_cli(options, STDIN_FILENO);
  if (served) return 0;
  log::info(kTag, "{}", served.error());
  return 2;
}

}  // namespace velbrin::bridge
