// The Agent Bridge dialog's card as an element tree: each role's section in its steps, which
// controls take presses and typing, and where the dialog is drawn.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/message_printer.h"
#include "app/dialog_layers.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "bridge/dialog_view.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"

namespace velbrin::view {
namespace {

using element::Probe;
using Messages = std::vector<app::AppMessage>;
namespace m = app::agent_bridge_message;

Messages sent(app::AgentBridgeMessage message) { return {app::AgentBridgeDialogMessage{std::move(message)}}; }

struct Card {
  std::deque<AppElement> roots;
  Probe<app::AppMessage> show(const app::AgentBridgeDialog& dialog) {
    roots.push_back(agent_bridge_dialog(dialog, theme::default_theme_colors()));
    return Probe<app::AppMessage>(roots.back(), {1000, 800});
  }
};

// The input showing this placeholder (or value).
std::uint32_t input_of(const Probe<app::AppMessage>& probe, std::string_view shown) {
  for (std::uint32_t i : probe.find_text(shown)) {
    if (probe.tree().node(i).role == element::Role::text_input) return i;
  }
  ADD_FAILURE() << "no input shows " << shown;
  return 0;
}

TEST(AgentBridgeDialogView, AnIdleHostTakesTypingAndOffersCreateBridge) {
  Card card;
  app::AgentBridgeDialog dialog;
  Probe<app::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Ready to create a bridge.").empty());
  EXPECT_FALSE(probe.find_text("Create a bridge to generate a one-time invite.").empty());
  EXPECT_TRUE(probe.find_text("Disconnect").empty());
  EXPECT_EQ(probe.input(input_of(probe, std::string(app::kDefaultBridgeBrokerUrl)), "wss://b/ws"),
            sent(m::SetBrokerUrl{"wss://b/ws"}));
  EXPECT_EQ(probe.input(input_of(probe, "Host working folder"), "/srv"), sent(m::SetHostFolder{"/srv"}));
  EXPECT_EQ(probe.press(probe.find_pressable("Codex").value()), sent(m::SetAgent{app::BridgeAgent::Codex}));
  // The selected choice takes no presses.
  EXPECT_EQ(probe.press(probe.find_text("Claude Code").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Create Bridge").value()), sent(m::CreateBridge{}));
  EXPECT_EQ(probe.press(probe.find_pressable("Browse").value()), sent(m::BrowseHostFolder{}));
  EXPECT_EQ(probe.press(probe.find_pressable("Client").value()),
            sent(m::SetRole{app::AgentBridgeRole::Client}));
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), sent(m::CloseDialog{}));
}

TEST(AgentBridgeDialogView, ARunningHostLocksItsFormAndShowsItsStep) {
  struct Case {
    app::HostBridgeStep step;
    const char* status;
    const char* button;
    Messages pressed;
  };
  const Case cases[] = {
      {app::HostBridgeStep::Creating, "Creating secure bridge\u2026", "Creating\u2026", {}},
      {app::HostBridgeStep::WaitingForClient,
       "Invite created; waiting for Client.",
       "Waiting for Client",
       {}},
      {app::HostBridgeStep::ClientConnected, "Client connected. Start the selected Agent when ready.",
       "Start Agent", sent(m::StartAgent{})},
      {app::HostBridgeStep::AgentRunning,
       "Agent is running through the connected Client.",
       "Agent running",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Card card;
    app::AgentBridgeDialog dialog;
    dialog.host_step = c.step;
    dialog.invite_ready = c.step != app::HostBridgeStep::Creating;
    dialog.host_folder = "/srv";
    Probe<app::AppMessage> probe = card.show(dialog);
    EXPECT_FALSE(probe.find_text(c.status).empty());
    EXPECT_EQ(probe.press(probe.find_text(c.button).front()), c.pressed);
    EXPECT_EQ(probe.input(input_of(probe, "/srv"), "/x"), Messages{});
    EXPECT_EQ(probe.input(input_of(probe, std::string(app::kDefaultBridgeBrokerUrl)), "x"), Messages{});
    EXPECT_EQ(probe.press(probe.find_text("Browse").front()), Messages{});
    EXPECT_EQ(probe.press(probe.find_text("Codex").front()), Messages{});
    EXPECT_EQ(probe.press(probe.find_pressable("Disconnect").value()), sent(m::DisconnectHost{}));
    if (dialog.invite_ready) {
      EXPECT_EQ(probe.press(probe.find_pressable("Copy invite").value()), sent(m::CopyInvite{}));
    } else {
      EXPECT_TRUE(probe.find_text("Copy invite").empty());
    }
  }
}

TEST(AgentBridgeDialogView, AnErrorHidesTheStepTextAndTheInviteIsNeverShown) {
  Card card;
  app::AgentBridgeDialog dialog;
  dialog.host_error = "Broker URL is invalid.";
  Probe<app::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Broker URL is invalid.").empty());
  EXPECT_TRUE(probe.find_text("Ready to create a bridge.").empty());

  dialog.role = app::AgentBridgeRole::Client;
  dialog.invite_text = "velbrin://join?secret";
  probe = card.show(dialog);
  const std::uint32_t invite = input_of(probe, "velbrin://join?secret");
  const auto* props = std::get_if<element::TextInputProps>(&probe.tree().node(invite).props);
  ASSERT_NE(props, nullptr);
  EXPECT_TRUE(props->secure);
}

TEST(AgentBridgeDialogView, TheClientShowsItsTargetFieldsAndLocksThemWhileRunning) {
  Card card;
  app::AgentBridgeDialog dialog;
  dialog.role = app::AgentBridgeRole::Client;
  Probe<app::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Ready to connect.").empty());
  EXPECT_EQ(probe.input(input_of(probe, "Paste Host invite"), "inv"), sent(m::SetInvite{"inv"}));
  EXPECT_EQ(probe.input(input_of(probe, "Client working folder"), "/c"), sent(m::SetClientFolder{"/c"}));
  EXPECT_EQ(probe.input(input_of(probe, "For example: git status --short"), "ls"),
            sent(m::SetApprovedCommand{"ls"}));
  EXPECT_EQ(probe.press(probe.find_pressable("Browse").value()), sent(m::BrowseClientFolder{}));
  EXPECT_EQ(probe.press(probe.find_pressable("Start Executor").value()), sent(m::StartExecutor{}));
  EXPECT_EQ(probe.press(probe.find_pressable("SSH host").value()),
            sent(m::SetClientTarget{app::ClientTarget::SshHost}));

  dialog.client_target = app::ClientTarget::SshHost;
  probe = card.show(dialog);
  EXPECT_TRUE(probe.find_text("Client working folder").empty());
  const std::pair<const char*, app::SshField> fields[] = {{"Host", app::SshField::Host},
                                                          {"User", app::SshField::User},
                                                          {"22", app::SshField::Port},
                                                          {"Remote folder", app::SshField::RemoteFolder}};
  for (const auto& [shown, field] : fields) {
    EXPECT_EQ(probe.input(input_of(probe, shown), "v"), sent(m::EditSshField{"v", field})) << shown;
  }

  dialog.client_step = app::ClientExecutorStep::Connected;
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Client connected and ready.").empty());
  EXPECT_EQ(probe.input(input_of(probe, "Host"), "v"), Messages{});
  EXPECT_EQ(probe.input(input_of(probe, "Paste Host invite"), "v"), Messages{});
  EXPECT_EQ(probe.press(probe.find_text("Local folder").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Stop Executor").value()), sent(m::StopExecutor{}));

  dialog.client_step = app::ClientExecutorStep::Connecting;
  dialog.client_error = "Invalid invite: bad";
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Invalid invite: bad").empty());
  EXPECT_TRUE(probe.find_text("Connecting to Host\u2026").empty());
}

TEST(AgentBridgeDialogView, TheSmokeTestShowsItsRunAndItsLastOutcome) {
  Card card;
  app::AgentBridgeDialog dialog;
  dialog.role = app::AgentBridgeRole::LocalSmokeTest;
  Probe<app::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Ready to test the local encrypted route.").empty());
  EXPECT_EQ(probe.press(probe.find_pressable("Run test").value()), sent(m::RunSmokeTest{}));

  dialog.smoke_running = true;
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Running Host \u2194 Client test\u2026").empty());
  EXPECT_EQ(probe.press(probe.find_text("Testing\u2026").front()), Messages{});

  dialog.smoke_running = false;
  dialog.smoke_passed = "Passed — fine";
  dialog.smoke_failed = "Client reported TimedOut: late";
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Client reported TimedOut: late").empty());
  EXPECT_TRUE(probe.find_text("Passed — fine").empty());
}

TEST(AgentBridgeDialogView, TheDialogIsDrawnInItsOwnWindowWhileShown) {
  app::App app;
  const app::WindowId first{1};
  const app::WindowId second{2};
  app::handle_window_opened(app, app::WindowOpened{std::nullopt, first, app::WindowKind::Main});
  app::handle_window_opened(app, app::WindowOpened{std::nullopt, second, app::WindowKind::Detached});
  app.agent_bridge_dialog = app::AgentBridgeDialog{};
  app.agent_bridge_dialog->window = second;
  EXPECT_EQ(open_dialog_layers(app, second), std::vector<DialogLayer>{});  // hidden
  app.agent_bridge_visible = true;
  EXPECT_EQ(open_dialog_layers(app, first), std::vector<DialogLayer>{});
  EXPECT_EQ(open_dialog_layers(app, second), std::vector<DialogLayer>{DialogLayer::AgentBridge});
  const AppElement layer = dialog_layer_view(app, second, DialogLayer::AgentBridge);
  Probe<app::AppMessage> probe(layer, {1000, 800});
  EXPECT_FALSE(probe.find_text("Agent Bridge").empty());
}

}  // namespace
}  // namespace velbrin::view
