#include "bridge/dialog_view.h"

#include "bridge/messages.h"
#include "runtime/dialog_buttons.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::bridge {
namespace {

using Palette = theme::ThemeTokens;
namespace m = agent_bridge_message;

// Tones of a status line, as the status dots number them.
enum Tone : std::uint8_t { kBusy = 0, kSucceeded = 2, kFailed = 4, kIdle = 6 };

runtime::AppMessage bridge(AgentBridgeMessage message) {
  return AgentBridgeDialogMessage{std::move(message)};
}

runtime::AppElement styled_button(std::string_view english, float size, element::Padding padding,
                                  bool primary, const Palette& p) {
  const element::Color text = primary ? widget_style::contrast_text(p.color(theme::ThemeSlot::accent))
                                      : p.color(theme::ThemeSlot::text_primary);
  return runtime::ui::button(runtime::fixed_label(english, size, text))
      .padding(padding)
      .style(primary ? widget_style::hover_swap_button_style(p.color(theme::ThemeSlot::accent_hover),
                                                             p.color(theme::ThemeSlot::accent), text, 1)
                     : runtime::dialog_secondary_style(p));
}

// An action button; without a message it takes no presses.
runtime::AppElement action_button(std::string_view english, bool primary,
                                  std::optional<AgentBridgeMessage> message, const Palette& p) {
  runtime::AppElement button = styled_button(english, 13, element::Padding::symmetric(4, 8), primary, p);
  if (message) button = std::move(button).on_press(bridge(std::move(*message)));
  return button;
}

// The secondary look alone would not tell the picked choice from the others, so the picked one
// takes the accent tint and border of the provider editor's chosen kind, also while it takes no
// presses; the others keep the secondary look.
element::ButtonStyleFn choice_style(bool selected, const Palette& p) {
  if (!selected) return runtime::dialog_secondary_style(p);
  const element::Color text = p.color(theme::ThemeSlot::text_primary);
  return widget_style::selectable_outline_button_style(
      element::with_alpha(p.color(theme::ThemeSlot::accent), 0.18f), p.color(theme::ThemeSlot::bg_input),
      text, text, 1, p.color(theme::ThemeSlot::accent), p.color(theme::ThemeSlot::border), true);
}

runtime::AppElement choice_button(std::string_view english, bool selected, AgentBridgeMessage message,
                                  bool enabled, const Palette& p) {
  runtime::AppElement button =
      runtime::ui::button(runtime::fixed_label(english, 10, p.color(theme::ThemeSlot::text_primary)))
          .padding(element::Padding::symmetric(2, 4))
          .style(choice_style(selected, p));
  if (!selected && enabled) button = std::move(button).on_press(bridge(std::move(message)));
  return button;
}

runtime::AppElement status_line(std::string text, std::uint8_t tone, const Palette& p) {
  const element::Color colour = shared_widgets::status_dot_color(tone, p);
  return runtime::ui::container(runtime::label(std::move(text), 10, colour))
      .width(element::Length::fill())
      .padding(8)
      .style(widget_style::translucent_input_box_style(p, colour, 1));
}

runtime::AppElement section_label(std::string_view english, const Palette& p) {
  return runtime::fixed_label(english, 9, p.color(theme::ThemeSlot::text_muted));
}

// A single-line input; it takes typing only while `editable`.
template <class Edit>
runtime::AppElement input(std::string_view placeholder, const std::string& value, bool editable) {
  runtime::AppElement field =
      shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text(placeholder), value);
  if (editable) field = std::move(field).on_input(agent_bridge_field_message<Edit>());
  return field;
}

runtime::AppElement ssh_input(std::string_view placeholder, const std::string& value, SshField field,
                              bool editable) {
  runtime::AppElement entry =
      shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text(placeholder), value);
  if (editable) entry = std::move(entry).on_input(agent_bridge_ssh_field_message(field));
  return entry;
}

runtime::AppElement folder_row(runtime::AppElement field, AgentBridgeMessage browse, bool idle,
                               const Palette& p) {
  return runtime::ui::row(std::move(field),
                          action_button("Browse", false, idle ? std::optional(browse) : std::nullopt, p))
      .spacing(4)
      .align_y(element::Align::center);
}

struct StepLook {
  std::string_view status;
  std::uint8_t tone;
};

StepLook host_step_look(HostBridgeStep step) {
  using S = HostBridgeStep;
  switch (step) {
    case S::Idle:
      break;
    case S::Creating:
      return {"Creating secure bridge\u2026", kBusy};
    case S::WaitingForClient:
      return {"Invite created; waiting for Client.", kBusy};
    case S::ClientConnected:
      return {"Client connected. Start the selected Agent when ready.", kSucceeded};
    case S::AgentRunning:
      return {"Agent is running through the connected Client.", kSucceeded};
    case S::ClientLost:
      return {"Client disconnected. The Agent's bridge calls fail until a Client connects again.", kFailed};
    case S::BridgeClosed:
      return {"Client disconnected and the Broker closed the bridge. Disconnect, then create a new bridge.",
              kFailed};
  }
  return {"Ready to create a bridge.", kIdle};
}

runtime::AppElement host_step_button(HostBridgeStep step, const Palette& p) {
  using S = HostBridgeStep;
  switch (step) {
    case S::Idle:
      break;
    case S::Creating:
      return action_button("Creating\u2026", false, std::nullopt, p);
    case S::WaitingForClient:
      return action_button("Waiting for Client", false, std::nullopt, p);
    case S::ClientConnected:
      return action_button("Start Agent", true, m::StartAgent{}, p);
    case S::AgentRunning:
      return action_button("Agent running", false, std::nullopt, p);
    case S::ClientLost:
      return action_button("Waiting for Client", false, std::nullopt, p);
    case S::BridgeClosed:
      return action_button("Bridge closed", false, std::nullopt, p);
  }
  return action_button("Create Bridge", true, m::CreateBridge{}, p);
}

std::vector<runtime::AppElement> host_section(const AgentBridgeDialog& dialog, const Palette& p) {
  const bool idle = dialog.host_step == HostBridgeStep::Idle;
  std::vector<runtime::AppElement> items;
  items.push_back(section_label("Broker URL", p));
  items.push_back(input<m::SetBrokerUrl>("wss://relay.example.com/ws", dialog.broker_url, idle));
  items.push_back(section_label("Agent provider", p));
  items.push_back(runtime::ui::row(choice_button("Claude Code", dialog.agent == BridgeAgent::ClaudeCode,
                                                 m::SetAgent{BridgeAgent::ClaudeCode}, idle, p),
                                   choice_button("Codex", dialog.agent == BridgeAgent::Codex,
                                                 m::SetAgent{BridgeAgent::Codex}, idle, p))
                      .spacing(4));
  items.push_back(folder_row(input<m::SetHostFolder>("Host working folder", dialog.host_folder, idle),
                             m::BrowseHostFolder{}, idle, p));
  // A closed bridge's invite would only send the Client to a room that is gone.
  if (dialog.invite_ready && dialog.host_step != HostBridgeStep::BridgeClosed) {
    items.push_back(
        runtime::ui::row(runtime::ui::container(
                             runtime::fixed_label(
                                 "Bridge invite is ready. Copy it to the Client machine; the token is never "
                                 "shown here.",
                                 10, p.color(theme::ThemeSlot::text_secondary)))
                             .width(element::Length::fill()),
                         action_button("Copy invite", false, m::CopyInvite{}, p))
            .spacing(4)
            .align_y(element::Align::center));
  } else {
    items.push_back(runtime::fixed_label("Create a bridge to generate a one-time invite.", 9,
                                         p.color(theme::ThemeSlot::text_muted)));
  }
  const StepLook look = host_step_look(dialog.host_step);
  items.push_back(dialog.host_error ? status_line(*dialog.host_error, kFailed, p)
                                    : status_line(ui_text::fixed_text(look.status), look.tone, p));
  std::vector<runtime::AppElement> actions;
  actions.push_back(host_step_button(dialog.host_step, p));
  if (!idle) actions.push_back(action_button("Disconnect", false, m::DisconnectHost{}, p));
  items.push_back(runtime::ui::row(std::move(actions)).spacing(4));
  return items;
}

std::vector<runtime::AppElement> client_section(const AgentBridgeDialog& dialog, const Palette& p) {
  using Step = ClientExecutorStep;
  const bool idle = dialog.client_step == Step::Idle;
  const bool ssh = dialog.client_target == ClientTarget::SshHost;
  std::vector<runtime::AppElement> items;
  items.push_back(section_label("HOST INVITE", p));
  items.push_back(input<m::SetInvite>("Paste Host invite", dialog.invite_text, idle).secure());
  items.push_back(
      runtime::ui::row(
          choice_button("Local folder", !ssh, m::SetClientTarget{ClientTarget::LocalFolder}, idle, p),
          choice_button("SSH host", ssh, m::SetClientTarget{ClientTarget::SshHost}, idle, p))
          .spacing(4));
  if (ssh) {
    using F = SshField;
    items.push_back(runtime::ui::row(ssh_input("Host", dialog.ssh_host, F::Host, idle),
                                     ssh_input("User", dialog.ssh_user, F::User, idle))
                        .spacing(4));
    items.push_back(runtime::ui::row(ssh_input("Port", dialog.ssh_port, F::Port, idle),
                                     ssh_input("Remote folder", dialog.remote_folder, F::RemoteFolder, idle))
                        .spacing(4));
  } else {
    items.push_back(folder_row(input<m::SetClientFolder>("Client working folder", dialog.client_folder, idle),
                               m::BrowseClientFolder{}, idle, p));
  }
  items.push_back(section_label("Exact approved command (quoted arguments are allowed)", p));
  items.push_back(
      input<m::SetApprovedCommand>("For example: git status --short", dialog.approved_command, idle));
  if (dialog.client_error) {
    items.push_back(status_line(*dialog.client_error, kFailed, p));
  } else {
    const StepLook look = dialog.client_step == Step::Connecting ? StepLook{"Connecting to Host\u2026", kBusy}
                          : dialog.client_step == Step::Connected
                              ? StepLook{"Client connected and ready.", kSucceeded}
                              : StepLook{"Ready to connect.", kIdle};
    items.push_back(status_line(ui_text::fixed_text(look.status), look.tone, p));
  }
  items.push_back(idle ? action_button("Start Executor", true, m::StartExecutor{}, p)
                       : action_button("Stop Executor", false, m::StopExecutor{}, p));
  return items;
}

std::vector<runtime::AppElement> smoke_test_section(const AgentBridgeDialog& dialog, const Palette& p) {
  std::vector<runtime::AppElement> items;
  items.push_back(runtime::fixed_label(
      "Use this once to verify the local Host \u2194 Client route before pairing another machine.", 10,
      p.color(theme::ThemeSlot::text_secondary)));
  if (dialog.smoke_running) {
    items.push_back(status_line(ui_text::fixed_text("Running Host \u2194 Client test\u2026"), kBusy, p));
  } else if (dialog.smoke_failed) {
    items.push_back(status_line(*dialog.smoke_failed, kFailed, p));
  } else if (dialog.smoke_passed) {
    items.push_back(status_line(*dialog.smoke_passed, kSucceeded, p));
  } else {
    items.push_back(status_line(ui_text::fixed_text("Ready to test the local encrypted route."), kIdle, p));
  }
  items.push_back(dialog.smoke_running ? action_button("Testing\u2026", true, std::nullopt, p)
                                       : action_button("Run test", true, m::RunSmokeTest{}, p));
  return items;
}

std::vector<runtime::AppElement> role_section(const AgentBridgeDialog& dialog, const Palette& p) {
  switch (dialog.role) {
    case AgentBridgeRole::Host:
      break;
    case AgentBridgeRole::Client:
      return client_section(dialog, p);
    case AgentBridgeRole::LocalSmokeTest:
      return smoke_test_section(dialog, p);
  }
  return host_section(dialog, p);
}

}  // namespace

runtime::AppElement agent_bridge_dialog(const AgentBridgeDialog& dialog, const Palette& p) {
  using Role = AgentBridgeRole;
  runtime::AppElement heading =
      runtime::ui::column(
          runtime::fixed_label("Agent Bridge", 13, p.color(theme::ThemeSlot::text_primary)),
          runtime::fixed_label("Let an Agent on another machine use this folder or an internal SSH host.", 10,
                               p.color(theme::ThemeSlot::text_secondary)))
          .spacing(2);
  runtime::AppElement roles =
      runtime::ui::row(
          choice_button("Host", dialog.role == Role::Host, m::SetRole{Role::Host}, true, p),
          choice_button("Client", dialog.role == Role::Client, m::SetRole{Role::Client}, true, p),
          choice_button("Local smoke test", dialog.role == Role::LocalSmokeTest,
                        m::SetRole{Role::LocalSmokeTest}, true, p))
          .spacing(4);
  runtime::AppElement body =
      runtime::ui::scrollable(runtime::ui::column(std::move(heading), std::move(roles),
                                                  runtime::ui::column(role_section(dialog, p)).spacing(4))
                                  .spacing(8))
          .height(element::Length::fill());
  runtime::AppElement footer =
      runtime::ui::row(
          runtime::ui::container(runtime::fixed_label("Closing this window keeps a connection running.", 9,
                                                      p.color(theme::ThemeSlot::text_muted)))
              .width(element::Length::fill()),
          styled_button("Close", 13, element::Padding::symmetric(5, 10), false, p)
              .on_press(bridge(m::CloseDialog{})))
          .spacing(4)
          .align_y(element::Align::center);
  // 720 by 620 where the window has room; a shorter window gets the whole card inside a margin,
  // and the body scrolls only when its section does not fit there.
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(body), std::move(footer)).spacing(8))
          .width(element::Length::fill())
          .height(element::Length::fill())
          .max_width(kAgentBridgeCardSize.width)
          .max_height(kAgentBridgeCardSize.height)
          .padding(16)
          .style(widget_style::plain_card_style(p.color(theme::ThemeSlot::bg_surface),
                                                p.color(theme::ThemeSlot::border), 1, 8))
          .id(std::string(kAgentBridgeCardId));
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), bridge(m::CloseDialog{}), p,
                                                          element::Padding::all(kAgentBridgeCardMargin));
}

runtime::TextMapper agent_bridge_ssh_field_message(SshField field) {
  return [field](std::string text) -> runtime::AppMessage {
    return AgentBridgeDialogMessage{agent_bridge_message::EditSshField{std::move(text), field}};
  };
}

}  // namespace velbrin::bridge
