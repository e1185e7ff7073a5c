#include "bridge/client.h"

#include <charconv>
#include <filesystem>

#include "bridge/bridge_lifecycle.h"
#include "bridge/engine/desktop_executor_task.h"
#include "bridge/handle_release.h"
#include "bridge/messages.h"
#include "bridge_launch/approved_command.h"
#include "client_executor/capability_builders.h"
#include "relay/invite.h"

namespace velbrin::bridge {
namespace {

using agent_bridge_support::trimmed;
using runtime::Task;

constexpr std::uint64_t kApprovedCommandTimeoutMs = 300000;

std::optional<std::uint16_t> port_number(std::string_view text) {
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return port;
}

expected<client_executor::ClientTarget, std::string> chosen_target(const AgentBridgeDialog& dialog) {
  if (dialog.client_target == ClientTarget::SshHost) {
    const std::string host = trimmed(dialog.ssh_host);
    const std::string folder = trimmed(dialog.remote_folder);
    if (host.empty() || folder.empty()) return fail(std::string("Enter SSH host and remote folder."));
    const std::string user = trimmed(dialog.ssh_user);
    remote::SshTerminalTarget target{.destination = user.empty() ? host : user + "@" + host,
                                     .port = port_number(trimmed(dialog.ssh_port))};
    return client_executor::ssh_target_capability({std::move(target), folder});
  }
  const std::string folder = trimmed(dialog.client_folder);
  std::error_code error;
  if (folder.empty() || !std::filesystem::path(folder).is_absolute() ||
      !std::filesystem::is_directory(folder, error))
    return fail(std::string("Choose an existing absolute local folder."));
  auto target = client_executor::client_workspace_capability(folder);
  if (!target) return fail(client_executor::workspace_error_text(target.error()));
  return std::move(*target);
}

Task executor_start_task(relay::Invite invite, client_executor::ClientTarget target,
                         client_executor::ClientExecutorPolicy commands, std::shared_ptr<ExecutorSlot> slot) {
  return runtime::job_task(
      [invite = std::move(invite), target = std::move(target), commands = std::move(commands), slot] {
        auto started = start_desktop_executor(invite, {target}, commands, {1, {}});
        if (started) {
          slot->put(std::shared_ptr<DesktopExecutorHandle>(std::move(*started)));
        } else {
          slot->put(fail(std::move(started.error())));
        }
        return runtime::AppMessage(AgentBridgeClientConnected{});
      },
      [slot](const runtime::JoinFailure& failure) {
        slot->put(fail(runtime::join_failure_text(failure)));
        return runtime::AppMessage(AgentBridgeClientConnected{});
      });
}

// Only while the form exists.
agent_bridge_support::BridgeSide<DesktopExecutorHandle, ClientExecutorStep> executor_side(
    BridgeState& bridge) {
  AgentBridgeDialog& dialog = *bridge.agent_bridge_dialog;
  return {bridge.agent_bridge.executor,
          bridge.agent_bridge.executor_pending,
          dialog.client_step,
          dialog.client_error,
          nullptr,
          AgentBridgeClientTick{}};
}

}  // namespace

Task start_bridge_executor(BridgeState& bridge, bool allow_loopback) {
  auto& dialog = bridge.agent_bridge_dialog;
  if (!dialog || bridge.agent_bridge.executor || bridge.agent_bridge.executor_pending) return {};
  std::optional<relay::Invite> invite;
  {
    const relay::SecretText text(trim_unicode_white_space(dialog->invite_text));
    auto parsed = relay::parse_invite(text.view(), allow_loopback);
    if (!parsed) {
      dialog->client_error = "Invalid invite: " + parsed.error().text();
      return {};
    }
    invite = std::move(*parsed);
  }
  auto argv = bridge_launch::parse_approved_command(dialog->approved_command);
  if (!argv) {
    dialog->client_error = argv.error();
    return {};
  }
  if (argv->empty()) {
    dialog->client_error = "Enter an exact approved command.";
    return {};
  }
  auto target = chosen_target(*dialog);
  if (!target) {
    dialog->client_error = std::move(target.error());
    return {};
  }
  client_executor::ClientExecutorPolicy commands{
      1, {{target->capability.capability_id, std::move(*argv), "", kApprovedCommandTimeoutMs}}};
  bridge.agent_bridge.executor_pending = std::make_shared<ExecutorSlot>();
  dialog->client_step = ClientExecutorStep::Connecting;
  return executor_start_task(std::move(*invite), std::move(*target), std::move(commands),
                             bridge.agent_bridge.executor_pending);
}

void take_executor_start(BridgeState& bridge) {
  if (bridge.agent_bridge_dialog) take_bridge_start(executor_side(bridge), ClientExecutorStep::Connected);
}

Task poll_executor_status(BridgeState& bridge) {
  auto& dialog = bridge.agent_bridge_dialog;
  if (!dialog || !bridge.agent_bridge.executor) return {};
  const BridgeTaskStatus status = bridge.agent_bridge.executor->status().current();
  if (std::optional<Task> released = release_if_stopped(executor_side(bridge), status))
    return std::move(*released);
  dialog->client_step = std::holds_alternative<bridge_status::Connected>(status)
                            ? ClientExecutorStep::Connected
                            : ClientExecutorStep::Connecting;
  return {};
}

Task stop_bridge_executor(BridgeState& bridge) {
  if (!bridge.agent_bridge_dialog) return {};
  return stop_bridge(executor_side(bridge));
}

}  // namespace velbrin::bridge
