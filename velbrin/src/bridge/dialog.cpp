#include "bridge/dialog.h"

#include "app_runtime/generation_counter.h"
#include "app_runtime/key_presses.h"
#include "base/overloaded.h"
#include "bridge/client.h"
#include "bridge/engine/route_self_test.h"
#include "bridge/host.h"
#include "bridge/messages.h"
#include "live_share/join_dialog.h"
#include "live_share/share_dialog.h"
#include "panes/context_menu.h"
#include "relay/secure_memory.h"

namespace velbrin::handlers {
namespace {

using app::Task;
using app::WindowId;
namespace m = app::agent_bridge_message;

Task bridge_self_test_task(std::uint64_t run) {
  return app::job_task(
      [run] {
        auto outcome = agent_bridge::run_route_self_test();
        return app::AppMessage(app::AgentBridgeSelfTestDone{
            outcome ? app::Outcome<std::string>(std::move(*outcome)) : fail(std::move(outcome.error())),
            run});
      },
      [run](const app::JoinFailure& failure) {
        return app::AppMessage(app::AgentBridgeSelfTestDone{fail(app::join_failure_text(failure)), run});
      });
}

Task run_smoke_test(app::BridgeState& bridge) {
  app::AgentBridgeDialog& dialog = *bridge.agent_bridge_dialog;
  // The result shows in the smoke test's section, also when the palette started the run.
  dialog.role = app::AgentBridgeRole::LocalSmokeTest;
  if (dialog.smoke_running) return {};
  dialog.smoke_running = true;
  dialog.smoke_passed.reset();
  dialog.smoke_failed.reset();
  bridge.agent_bridge.self_test_generation = next_generation(bridge.agent_bridge.self_test_counter);
  return bridge_self_test_task(bridge.agent_bridge.self_test_generation);
}

// The picker's folder goes into the field `Edit` sets; a cancelled picker empties the field.
template <class Edit>
Task pick_folder_task(WindowId window) {
  return app::window_action_task(app::WindowAction{window, app::PickFolder{}}, [](app::WindowReply reply) {
    const auto* picked = std::get_if<app::PickedFolder>(&reply);
    return app::AppMessage(app::AgentBridgeDialogMessage{Edit{picked ? picked->path.value_or("") : ""}});
  });
}

void replace_invite(app::AgentBridgeDialog& dialog, std::string text) {
  relay::wipe_memory(dialog.invite_text.data(), dialog.invite_text.capacity());
  dialog.invite_text = std::move(text);
}

std::string& ssh_field(app::AgentBridgeDialog& dialog, app::SshField field) {
  switch (field) {
    case app::SshField::Host:
      return dialog.ssh_host;
    case app::SshField::User:
      return dialog.ssh_user;
    case app::SshField::Port:
      return dialog.ssh_port;
    case app::SshField::RemoteFolder:
      break;
  }
  return dialog.remote_folder;
}

}  // namespace

void open_agent_bridge_dialog(const BridgeSlices& slices) {
  app::BridgeState& bridge = slices.bridge;
  app::WorkspaceState& workspace = slices.workspace;
  const std::optional<app::WindowId> window = app::target_window_id(workspace);
  if (bridge.agent_bridge_dialog) {
    // It stays in the window it was first opened in while that window exists.
    if (!workspace.window_states.contains(bridge.agent_bridge_dialog->window) && window)
      bridge.agent_bridge_dialog->window = *window;
    bridge.agent_bridge_visible = true;
    return;
  }
  if (!window) return;
  close_pane_context_menus(slices.claims, workspace);
  slices.agents.session_history_palette.reset();
  close_share_dialog(slices.sharing, slices.panes, slices.agents, slices.model_providers);
  close_join_dialog(slices.sharing);
  app::AgentBridgeDialog dialog;
  dialog.window = *window;
  bridge.agent_bridge_dialog = std::move(dialog);
  bridge.agent_bridge.self_test_generation = 0;
  bridge.agent_bridge_visible = true;
}

PickerKey agent_bridge_dialog_key(const app::BridgeState& bridge, const app::KeyPressed& press) {
  if (!bridge.agent_bridge_dialog || !bridge.agent_bridge_visible) return {};
  if (app::is_escape_press(press)) return {true, app::AgentBridgeDialogMessage{m::CloseDialog{}}};
  return tab_cycles_fields(press, {true, std::nullopt});
}

Task update_agent_bridge_dialog(const BridgeSlices& slices, app::AgentBridgeMessage message,
                                clipboard::Clipboard* clipboard, const view::WindowContentView& content) {
  app::BridgeState& bridge = slices.bridge;
  if (!bridge.agent_bridge_dialog) return {};
  app::AgentBridgeDialog& dialog = *bridge.agent_bridge_dialog;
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

void finish_bridge_self_test(app::BridgeState& bridge, app::AgentBridgeSelfTestDone done) {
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

}  // namespace velbrin::handlers
