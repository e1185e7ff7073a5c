#include "bridge/host.h"

#include <filesystem>
#include <string_view>

#include "agent_launch/agent_command.h"
#include "base/overloaded.h"
#include "bridge/bridge_lifecycle.h"
#include "bridge/engine/host_bridge_task.h"
#include "bridge/handle_release.h"
#include "bridge/messages.h"
#include "bridge_launch/bridge_launch.h"
#include "panes/pane_state_cleanup.h"
#include "panes/session_panes.h"
#include "relay/invite.h"
#include "relay/secure_memory.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"

namespace velbrin::bridge {
namespace {

namespace fs = std::filesystem;
using agent_bridge_support::trimmed;
using runtime::Task;

Task host_start_task(std::string url, bool allow_plain_ws, std::shared_ptr<HostBridgeSlot> slot) {
  return runtime::job_task(
      [url = std::move(url), allow_plain_ws, slot] {
        auto started = start_host_bridge(url, allow_plain_ws);
        if (started) {
          slot->put(std::shared_ptr<HostBridgeHandle>(std::move(*started)));
        } else {
          slot->put(fail(std::move(started.error())));
        }
        return runtime::AppMessage(AgentBridgeHostCreated{});
      },
      [slot](const runtime::JoinFailure& failure) {
        slot->put(fail(runtime::join_failure_text(failure)));
        return runtime::AppMessage(AgentBridgeHostCreated{});
      });
}

// Only while the form exists.
agent_bridge_support::BridgeSide<HostBridgeHandle, HostBridgeStep> host_side(BridgeState& bridge) {
  AgentBridgeDialog& dialog = *bridge.agent_bridge_dialog;
  return {bridge.agent_bridge.host, bridge.agent_bridge.host_pending,
          dialog.host_step,         dialog.host_error,
          &dialog.invite_ready,     AgentBridgeHostTick{}};
}

bool is_existing_folder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::path(path).is_absolute() && fs::is_directory(path, error);
}

project_view::AgentKind launch_kind(BridgeAgent agent) {
  return agent == BridgeAgent::Codex ? project_view::AgentKind::Codex : project_view::AgentKind::ClaudeCode;
}

// Places the agent's command in a new tab of the target window's focused group.
std::optional<dock::PaneId> launch_host_agent_pane(runtime::PanesState& panes,
                                                   agent_state::AgentsState& agents,
                                                   const runtime::LookState& look,
                                                   runtime::WorkspaceState& workspace,
                                                   const panes::WindowContentView& content, BridgeAgent agent,
                                                   const agent_launch::LaunchCommand& command) {
  const runtime::WindowState* window = runtime::target_window_state(workspace);
  if (window == nullptr || !window->dock.focused) return std::nullopt;
  const std::string title =
      std::string(agent == BridgeAgent::Codex ? "Codex" : "Claude Code") + " Agent Bridge";
  const session::AgentKind kind =
      agent == BridgeAgent::Codex ? session::AgentKind::Codex : session::AgentKind::ClaudeCode;
  auto pane = panes::start_pane_session(panes, agents, look, workspace, content, command, title, {}, kind);
  if (!pane) return std::nullopt;
  if (!runtime::dock_as_new_tab(workspace, *pane)) {
    panes.panes.remove(*pane);  // its session ends as it goes
    panes::forget_pane_state(agents, *pane);
    return std::nullopt;
  }
  return *pane;
}

}  // namespace

Task create_host_bridge(BridgeState& bridge) {
  auto& dialog = bridge.agent_bridge_dialog;
  if (!dialog || bridge.agent_bridge.host || bridge.agent_bridge.host_pending) return {};
  const std::string url = trimmed(dialog->broker_url);
  // The broker address rules: wss:// anywhere, plain ws:// only on this machine.
  auto parsed = relay::parse_broker_url(url, true);
  if (!parsed) {
    dialog->host_error = "Broker URL is invalid.";
    return {};
  }
  const bool plain_ws = url.starts_with("ws://");
  bridge.agent_bridge.host_pending = std::make_shared<HostBridgeSlot>();
  dialog->host_step = HostBridgeStep::Creating;
  return host_start_task(url, plain_ws, bridge.agent_bridge.host_pending);
}

void take_host_bridge_start(BridgeState& bridge) {
  // A disconnected start's report finds no slot.
  if (bridge.agent_bridge_dialog) take_bridge_start(host_side(bridge), HostBridgeStep::WaitingForClient);
}

Task poll_host_bridge_status(BridgeState& bridge) {
  auto& dialog = bridge.agent_bridge_dialog;
  if (!dialog || !bridge.agent_bridge.host) return {};
  const BridgeTaskStatus status = bridge.agent_bridge.host->status().current();
  if (std::optional<Task> released = release_if_stopped(host_side(bridge), status))
    return std::move(*released);
  namespace s = bridge_status;
  // A started agent keeps its step while it attaches and is served, unless its Client leaves.
  if (const auto* lost = std::get_if<s::ClientLost>(&status)) {
    dialog->host_step = lost->room_closed ? HostBridgeStep::BridgeClosed : HostBridgeStep::ClientLost;
    return {};
  }
  if (dialog->host_step == HostBridgeStep::ClientLost && std::holds_alternative<s::Connected>(status))
    dialog->host_step = HostBridgeStep::AgentRunning;
  if (dialog->host_step == HostBridgeStep::AgentRunning || dialog->host_step == HostBridgeStep::ClientLost ||
      dialog->host_step == HostBridgeStep::BridgeClosed)
    return {};
  dialog->host_step =
      std::visit(Overloaded{[](const s::Waiting&) { return HostBridgeStep::WaitingForClient; },
                            [](const s::Connecting&) { return HostBridgeStep::Creating; },
                            [](const auto&) { return HostBridgeStep::ClientConnected; }},
                 status);
  return {};
}

void copy_host_bridge_invite(BridgeState& bridge, runtime::StatusNoticeState& notice,
                             clipboard::Clipboard* clipboard) {
  if (!bridge.agent_bridge_dialog) return;
  if (!bridge.agent_bridge.host) {
    show_status_notice(notice, "Bridge is not running");
    return;
  }
  const relay::SecretText invite(bridge.agent_bridge.host->invite());
  const auto copied = clipboard ? clipboard->set_text(invite.view())
                                : expected<void, std::string>(fail(std::string("clipboard is unavailable")));
  show_status_notice(notice, copied ? std::string("Agent Bridge invite copied")
                                    : "copy Agent Bridge invite: " + copied.error());
}

void start_host_agent(BridgeState& bridge, runtime::StatusNoticeState& notice, runtime::PanesState& panes,
                      agent_state::AgentsState& agents, const runtime::LookState& look,
                      runtime::WorkspaceState& workspace, const panes::WindowContentView& content) {
  auto& dialog = bridge.agent_bridge_dialog;
  if (!dialog) return;
  if (!bridge.agent_bridge.host) return show_status_notice(notice, "Create the Bridge first");
  if (dialog->host_step != HostBridgeStep::ClientConnected)
    return show_status_notice(notice, "Wait for the Client to connect first");
  const std::string folder = trimmed(dialog->host_folder);
  if (!is_existing_folder(folder))
    return show_status_notice(notice, "Choose an existing Host working folder");

  const BridgeAgent agent = dialog->agent;
  agent_launch::AgentCommandOptions options{.claude_inline = !agents.claude_fullscreen,
                                            .codex_inline = !agents.codex_fullscreen,
                                            .appearance = look.theme.appearance};
  auto command = agent_launch::build_agent_command(
      launch_kind(agent), agent_launch::AgentLocation{folder, projects::target::Local{}}, {}, options,
      std::nullopt);
  if (!command) return show_status_notice(notice, command.error());

  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return show_status_notice(notice, "Could not locate Velbrin executable: " + error.message());

  const HostBridgeHandle& host = *bridge.agent_bridge.host;
  const relay::SecretText secret(host.secret());
  const auto style = agent == BridgeAgent::Codex ? bridge_launch::McpConfigStyle::Overrides
                                                 : bridge_launch::McpConfigStyle::ConfigFile;
  auto launch =
      bridge_launch::launch_bridge_agent(*command, style, executable, host.endpoint(), secret.view());
  if (!launch) return show_status_notice(notice, launch.error().text);

  const std::optional<dock::PaneId> pane =
      launch_host_agent_pane(panes, agents, look, workspace, content, agent, *command);
  // The command's copy of the secret is not needed once the child has its environment.
  if (auto token = command->env.find(std::string(bridge_launch::kTokenVariable)); token != command->env.end())
    relay::wipe_memory(token->second.data(), token->second.capacity());
  if (!pane) return show_status_notice(notice, "Could not start Host Agent");
  bridge.agent_bridge.agent_configs[*pane] =
      std::make_shared<bridge_launch::AgentBridgeLaunch>(std::move(*launch));
  dialog->host_step = HostBridgeStep::AgentRunning;
  show_status_notice(notice, "Host Agent started with Agent Bridge");
}

Task disconnect_host_bridge(BridgeState& bridge) {
  if (!bridge.agent_bridge_dialog) return {};
  return stop_bridge(host_side(bridge));
}

}  // namespace velbrin::bridge
