#include "bridge/dialog.h"

#include "base/overloaded.h"
#include "bridge/client.h"
#include "bridge/engine/route_self_test.h"
#include "bridge/host.h"
#include "bridge/messages.h"
#include "live_share/join_dialog.h"
#include "live_share/share_dialog.h"
#include "panes/context_menu.h"
#include "relay/secure_memory.h"
#include "runtime/generation_counter.h"
#include "runtime/key_presses.h"

namespace velbrin::bridge {
namespace {

using runtime::Task;
using runtime::WindowId;
namespace m = agent_bridge_message;

Task bridge_self_test_task(std::uint64_t run) {
  return runtime::job_task(
      [run] {
        auto outcome = run_route_self_test();
        return runtime::AppMessage(AgentBridgeSelfTestDone{
            outcome ? runtime::Outcome<std::string>(std::move(*outcome)) : fail(std::move(outcome.error())),
            run});
      },
      [run](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(AgentBridgeSelfTestDone{fail(runtime::join_failure_text(failure)), run});
      });
}

Task run_smoke_test(BridgeState& bridge) {
  AgentBridgeDialog& dialog = *bridge.agent_bridge_dialog;
  // The result shows in the smoke test's section, also when the palette started the run.
  dialog.role = AgentBridgeRole::LocalSmokeTest;
  if (dialog.smoke_running) return {};
  dialog.smoke_running = true;
  dialog.smoke_passed.reset();
  dialog.smoke_failed.reset();
  bridge.agent_bridge.self_test_generation = runtime::next_generation(bridge.agent_bridge.self_test_counter);
  return bridge_self_test_task(bridge.agent_bridge.self_test_generation);
}

// The picker's folder goes into the field `Edit` sets; a cancelled picker empties the field.
template <class Edit>
Task pick_folder_task(WindowId window) {
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::PickFolder{}}, [](runtime::WindowReply reply) {
        const auto* picked = std::get_if<runtime::PickedFolder>(&reply);
        return runtime::AppMessage(AgentBridgeDialogMessage{Edit{picked ? picked->path.value_or("") : ""}});
      });
}

void replace_invite(AgentBridgeDialog& dialog, std::string text) {
  relay::wipe_memory(dialog.invite_text.data(), dialog.invite_text.capacity());
  dialog.invite_text = std::move(text);
}

std::string& ssh_field(AgentBridgeDialog& dialog, SshField field) {
  switch (field) {
    case SshField::Host:
      return dialog.ssh_host;
    case SshField::User:
      return dialog.ssh_user;
    case SshField::Port:
      return dialog.ssh_port;
    case SshField::RemoteFolder:
      break;
  }
  return dialog.remote_folder;
}

}  // namespace

void open_agent_bridge_dialog(const BridgeSlices& slices) {
  BridgeState& bridge = slices.bridge;
  runtime::WorkspaceState& workspace = slices.workspace;
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (bridge.agent_bridge_dialog) {
    // It stays in the window it was first opened in while that window exists.
    if (!workspace.window_states.contains(bridge.agent_bridge_dialog->window) && window)
      bridge.agent_bridge_dialog->window = *window;
    bridge.agent_bridge_visible = true;
    return;
  }
  if (!window) return;
  panes::close_pane_context_menus(slices.claims, workspace);
  slices.agents.session_history_palette.reset();
  live_share::close_share_dialog(slices.sharing, slices.panes, slices.agents, slices.model_providers);
  live_share::close_join_dialog(slices.sharing);
  AgentBridgeDialog dialog;
  dialog.window = *window;
  bridge.agent_bridge_dialog = std::move(dialog);
  bridge.agent_bridge.self_test_generation = 0;
  bridge.agent_bridge_visible = true;
}

runtime::PickerKey agent_bridge_dialog_key(const BridgeState& bridge, const runtime::KeyPressed& press) {
  if (!bridge.agent_bridge_dialog || !bridge.agent_bridge_visible) return {};
  if (runtime::is_escape_press(press)) return {true, AgentBridgeDialogMessage{m::CloseDialog{}}};
  return runtime::tab_cycles_fields(press, {true, std::nullopt});
}

Task update_agent_bridge_dialog(const BridgeSlices& slices, AgentBridgeMessage message,
                                clipboard::Clipboard* clipboard, const panes::WindowContentView& content) {
  BridgeState& bridge = slices.bridge;
  if (!bridge.agent_bridge_dialog) return {};
  AgentBridgeDialog& dialog = *bridge.agent_bridge_dialog;
  return std::visit(
      Overloaded{
          [&](m::SetRole& set) {
            dialog.role = set.role;
            return Task{};
          },
          [&](m::SetBrokerUrl& set) {
            dialog.broker_url = std::move(set.text);
            return Task{};
          },
          [&](m::SetAgent& set) {
            dialog.agent = set.agent;
            return Task{};
          },
          [&](m::SetHostFolder& set) {
            dialog.host_folder = std::move(set.text);
            return Task{};
          },
          [&](m::SetInvite& set) {
            replace_invite(dialog, std::move(set.text));
            return Task{};
          },
          [&](m::SetClientFolder& set) {
            dialog.client_folder = std::move(set.text);
            return Task{};
          },
          [&](m::SetClientTarget& set) {
            dialog.client_target = set.target;
            return Task{};
          },
          [&](m::EditSshField& edit) {
            ssh_field(dialog, edit.field) = std::move(edit.text);
            return Task{};
          },
          [&](m::SetApprovedCommand& set) {
            dialog.approved_command = std::move(set.text);
            return Task{};
          },
          [&](m::BrowseHostFolder&) { return pick_folder_task<m::SetHostFolder>(dialog.window); },
          [&](m::BrowseClientFolder&) { return pick_folder_task<m::SetClientFolder>(dialog.window); },
          [&](m::CreateBridge&) { return create_host_bridge(bridge); },
          [&](m::CopyInvite&) {
            copy_host_bridge_invite(bridge, slices.notice, clipboard);
            return Task{};
          },
          [&](m::StartAgent&) {
            start_host_agent(bridge, slices.notice, slices.panes, slices.agents, slices.look,
                             slices.workspace, content);
            return Task{};
          },
          [&](m::DisconnectHost&) { return disconnect_host_bridge(bridge); },
          [&](m::StartExecutor&) {
            return start_bridge_executor(bridge, slices.sharing.allow_insecure_loopback);
          },
          [&](m::StopExecutor&) { return stop_bridge_executor(bridge); },
          [&](m::RunSmokeTest&) { return run_smoke_test(bridge); },
          [&](m::CloseDialog&) {
            bridge.agent_bridge_visible = false;
            return Task{};
          },
      },
      message);
}

void finish_bridge_self_test(BridgeState& bridge, AgentBridgeSelfTestDone done) {
  auto& dialog = bridge.agent_bridge_dialog;
  if (!dialog || done.request_id == 0 || done.request_id != bridge.agent_bridge.self_test_generation) return;
  dialog->smoke_running = false;
  bridge.agent_bridge.self_test_generation = 0;
  if (done.outcome) {
    dialog->smoke_passed = std::move(*done.outcome);
    dialog->smoke_failed.reset();
  } else {
    dialog->smoke_passed.reset();
    dialog->smoke_failed = std::move(done.outcome.error());
  }
}

}  // namespace velbrin::bridge
