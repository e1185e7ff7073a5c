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

namespace velbrin::bridge {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;
namespace m = agent_bridge_message;

Messages sent(AgentBridgeMessage message) { return {AgentBridgeDialogMessage{std::move(message)}}; }

struct Card {
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show(const AgentBridgeDialog& dialog, element::Size window = {1000, 800}) {
    roots.push_back(agent_bridge_dialog(dialog, theme::default_theme_colors()));
    return Probe<runtime::AppMessage>(roots.back(), window);
  }
};

// The first window in logical pixels: 1230 by 600 on screen at the default interface scale 1.2.
constexpr element::Size kFirstWindow{1025, 500};

// The button showing this label.
std::uint32_t button_of(const Probe<runtime::AppMessage>& probe, std::string_view label) {
  for (std::uint32_t i : probe.find_text(label)) {
    for (std::uint32_t a = i; a != element::kNoNode; a = probe.tree()[a].parent) {
      if (probe.tree().node(a).role == element::Role::button) return a;
    }
  }
  ADD_FAILURE() << "no button shows " << label;
  return 0;
}

bool inside(const element::Rect& inner, const element::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The input showing this placeholder (or value).
std::uint32_t input_of(const Probe<runtime::AppMessage>& probe, std::string_view shown) {
  for (std::uint32_t i : probe.find_text(shown)) {
    if (probe.tree().node(i).role == element::Role::text_input) return i;
  }
  ADD_FAILURE() << "no input shows " << shown;
  return 0;
}

TEST(AgentBridgeDialogView, AnIdleHostTakesTypingAndOffersCreateBridge) {
  Card card;
  AgentBridgeDialog dialog;
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Ready to create a bridge.").empty());
  EXPECT_FALSE(probe.find_text("Create a bridge to generate a one-time invite.").empty());
  EXPECT_TRUE(probe.find_text("Disconnect").empty());
  EXPECT_EQ(probe.input(input_of(probe, std::string(kDefaultBridgeBrokerUrl)), "wss://b/ws"),
            sent(m::SetBrokerUrl{"wss://b/ws"}));
  EXPECT_EQ(probe.input(input_of(probe, "Host working folder"), "/srv"), sent(m::SetHostFolder{"/srv"}));
  EXPECT_EQ(probe.press(probe.find_pressable("Codex").value()), sent(m::SetAgent{BridgeAgent::Codex}));
  // The selected choice takes no presses.
  EXPECT_EQ(probe.press(probe.find_text("Claude Code").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Create Bridge").value()), sent(m::CreateBridge{}));
  EXPECT_EQ(probe.press(probe.find_pressable("Browse").value()), sent(m::BrowseHostFolder{}));
  EXPECT_EQ(probe.press(probe.find_pressable("Client").value()), sent(m::SetRole{AgentBridgeRole::Client}));
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), sent(m::CloseDialog{}));
}

TEST(AgentBridgeDialogView, ARunningHostLocksItsFormAndShowsItsStep) {
  struct Case {
    HostBridgeStep step;
    const char* status;
    const char* button;
    Messages pressed;
    bool invite_offered = true;
  };
  const Case cases[] = {
      {HostBridgeStep::Creating, "Creating secure bridge\u2026", "Creating\u2026", {}, false},
      {HostBridgeStep::WaitingForClient, "Invite created; waiting for Client.", "Waiting for Client", {}},
      {HostBridgeStep::ClientConnected, "Client connected. Start the selected Agent when ready.",
       "Start Agent", sent(m::StartAgent{})},
      {HostBridgeStep::AgentRunning, "Agent is running through the connected Client.", "Agent running", {}},
      {HostBridgeStep::ClientLost,
       "Client disconnected. The Agent's bridge calls fail until a Client connects again.",
       "Waiting for Client",
       {}},
      // The room went with its Client: its invite leads nowhere, so it is not offered.
      {HostBridgeStep::BridgeClosed,
       "Client disconnected and the Broker closed the bridge. Disconnect, then create a new bridge.",
       "Bridge closed",
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Card card;
    AgentBridgeDialog dialog;
    dialog.host_step = c.step;
    dialog.invite_ready = c.step != HostBridgeStep::Creating;
    dialog.host_folder = "/srv";
    Probe<runtime::AppMessage> probe = card.show(dialog);
    EXPECT_FALSE(probe.find_text(c.status).empty());
    EXPECT_EQ(probe.press(probe.find_text(c.button).front()), c.pressed);
    EXPECT_EQ(probe.input(input_of(probe, "/srv"), "/x"), Messages{});
    EXPECT_EQ(probe.input(input_of(probe, std::string(kDefaultBridgeBrokerUrl)), "x"), Messages{});
    EXPECT_EQ(probe.press(probe.find_text("Browse").front()), Messages{});
    EXPECT_EQ(probe.press(probe.find_text("Codex").front()), Messages{});
    EXPECT_EQ(probe.press(probe.find_pressable("Disconnect").value()), sent(m::DisconnectHost{}));
    if (c.invite_offered) {
      EXPECT_EQ(probe.press(probe.find_pressable("Copy invite").value()), sent(m::CopyInvite{}));
    } else {
      EXPECT_TRUE(probe.find_text("Copy invite").empty());
    }
  }
}

TEST(AgentBridgeDialogView, AnErrorHidesTheStepTextAndTheInviteIsNeverShown) {
  Card card;
  AgentBridgeDialog dialog;
  dialog.host_error = "Broker URL is invalid.";
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Broker URL is invalid.").empty());
  EXPECT_TRUE(probe.find_text("Ready to create a bridge.").empty());

  dialog.role = AgentBridgeRole::Client;
  dialog.invite_text = "velbrin://join?secret";
  probe = card.show(dialog);
  const std::uint32_t invite = input_of(probe, "velbrin://join?secret");
  const auto* props = std::get_if<element::TextInputProps>(&probe.tree().node(invite).props);
  ASSERT_NE(props, nullptr);
  EXPECT_TRUE(props->secure);
}

TEST(AgentBridgeDialogView, TheClientShowsItsTargetFieldsAndLocksThemWhileRunning) {
  Card card;
  AgentBridgeDialog dialog;
  dialog.role = AgentBridgeRole::Client;
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Ready to connect.").empty());
  EXPECT_EQ(probe.input(input_of(probe, "Paste Host invite"), "inv"), sent(m::SetInvite{"inv"}));
  EXPECT_EQ(probe.input(input_of(probe, "Client working folder"), "/c"), sent(m::SetClientFolder{"/c"}));
  EXPECT_EQ(probe.input(input_of(probe, "For example: git status --short"), "ls"),
            sent(m::SetApprovedCommand{"ls"}));
  EXPECT_EQ(probe.press(probe.find_pressable("Browse").value()), sent(m::BrowseClientFolder{}));
  EXPECT_EQ(probe.press(probe.find_pressable("Start Executor").value()), sent(m::StartExecutor{}));
  EXPECT_EQ(probe.press(probe.find_pressable("SSH host").value()),
            sent(m::SetClientTarget{ClientTarget::SshHost}));

  dialog.client_target = ClientTarget::SshHost;
  probe = card.show(dialog);
  EXPECT_TRUE(probe.find_text("Client working folder").empty());
  const std::pair<const char*, SshField> fields[] = {{"Host", SshField::Host},
                                                     {"User", SshField::User},
                                                     {"22", SshField::Port},
                                                     {"Remote folder", SshField::RemoteFolder}};
  for (const auto& [shown, field] : fields) {
    EXPECT_EQ(probe.input(input_of(probe, shown), "v"), sent(m::EditSshField{"v", field})) << shown;
  }

  dialog.client_step = ClientExecutorStep::Connected;
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Client connected and ready.").empty());
  EXPECT_EQ(probe.input(input_of(probe, "Host"), "v"), Messages{});
  EXPECT_EQ(probe.input(input_of(probe, "Paste Host invite"), "v"), Messages{});
  EXPECT_EQ(probe.press(probe.find_text("Local folder").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Stop Executor").value()), sent(m::StopExecutor{}));

  dialog.client_step = ClientExecutorStep::Connecting;
  dialog.client_error = "Invalid invite: bad";
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Invalid invite: bad").empty());
  EXPECT_TRUE(probe.find_text("Connecting to Host\u2026").empty());
}

TEST(AgentBridgeDialogView, TheSmokeTestShowsItsRunAndItsLastOutcome) {
  Card card;
  AgentBridgeDialog dialog;
  dialog.role = AgentBridgeRole::LocalSmokeTest;
  Probe<runtime::AppMessage> probe = card.show(dialog);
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
  const runtime::WindowId first{1};
  const runtime::WindowId second{2};
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, first, runtime::WindowKind::Main});
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, second, runtime::WindowKind::Detached});
  app.agent_bridge_dialog = AgentBridgeDialog{};
  app.agent_bridge_dialog->window = second;
  EXPECT_EQ(app::open_dialog_layers(app, second), std::vector<app::DialogLayer>{});  // hidden
  app.agent_bridge_visible = true;
  EXPECT_EQ(app::open_dialog_layers(app, first), std::vector<app::DialogLayer>{});
  EXPECT_EQ(app::open_dialog_layers(app, second),
            std::vector<app::DialogLayer>{app::DialogLayer::AgentBridge});
  const runtime::AppElement layer = app::dialog_layer_view(app, second, app::DialogLayer::AgentBridge);
  Probe<runtime::AppMessage> probe(layer, {1000, 800});
  EXPECT_FALSE(probe.find_text("Agent Bridge").empty());
}

AgentBridgeDialog dialog_in(AgentBridgeRole role, ClientTarget target = {}) {
  AgentBridgeDialog dialog;
  dialog.role = role;
  dialog.client_target = target;
  return dialog;
}

TEST(AgentBridgeDialogView, TheCardKeepsItsSizeWhereTheWindowHasRoomAndShowsWhollyInAShorterOne) {
  using Role = AgentBridgeRole;
  AgentBridgeDialog running_host;
  running_host.host_step = HostBridgeStep::WaitingForClient;
  running_host.invite_ready = true;
  running_host.host_error = "Broker closed the room before the Client joined.";
  struct Case {
    const char* name;
    element::Size window;
    AgentBridgeDialog dialog;
    element::Size card;
    bool body_scrolls;
  };
  const Case cases[] = {
      {"host, large window", {1280, 800}, AgentBridgeDialog{}, {720, 620}, false},
      {"host, first window", kFirstWindow, AgentBridgeDialog{}, {720, 468}, false},
      {"running host with a failure, first window", kFirstWindow, running_host, {720, 468}, false},
      {"client on a local folder, first window", kFirstWindow, dialog_in(Role::Client), {720, 468}, false},
      {"client on an SSH host, first window",
       kFirstWindow,
       dialog_in(Role::Client, ClientTarget::SshHost),
       {720, 468},
       false},
      {"smoke test, first window", kFirstWindow, dialog_in(Role::LocalSmokeTest), {720, 468}, false},
      {"host, narrow window", {600, 500}, AgentBridgeDialog{}, {568, 468}, false},
      {"host, short window", {1025, 260}, AgentBridgeDialog{}, {720, 228}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    Probe<runtime::AppMessage> probe = card.show(c.dialog, c.window);
    const element::Rect drawn = probe.rect(probe.find_id(kAgentBridgeCardId).value());
    EXPECT_FLOAT_EQ(drawn.width, c.card.width);
    EXPECT_FLOAT_EQ(drawn.height, c.card.height);
    // Centred, with the backdrop showing on every side.
    EXPECT_FLOAT_EQ(drawn.x, (c.window.width - drawn.width) / 2);
    EXPECT_FLOAT_EQ(drawn.y, (c.window.height - drawn.height) / 2);
    EXPECT_TRUE(inside(
        drawn, {kAgentBridgeCardMargin, kAgentBridgeCardMargin, c.window.width - 2 * kAgentBridgeCardMargin,
                c.window.height - 2 * kAgentBridgeCardMargin}));
    EXPECT_TRUE(inside(probe.rect(button_of(probe, "Close")), drawn));
    const std::vector<std::uint32_t> scrollables = probe.find_role(element::Role::scrollable);
    ASSERT_EQ(scrollables.size(), 1u);
    const element::NodeLayout& body = probe.layout()[scrollables.front()];
    EXPECT_EQ(body.content.height > body.viewport.height, c.body_scrolls)
        << "content " << body.content.height << ", shown " << body.viewport.height;
  }
}

TEST(AgentBridgeDialogView, ThePickedChoiceStandsOutAlsoWhileItsRowTakesNoPresses) {
  const theme::ThemeTokens palette = theme::default_theme_colors();
  const element::Color accent = palette.color(theme::ThemeSlot::accent);
  AgentBridgeDialog codex_running;
  codex_running.agent = BridgeAgent::Codex;
  codex_running.host_step = HostBridgeStep::AgentRunning;
  AgentBridgeDialog ssh_client = dialog_in(AgentBridgeRole::Client, ClientTarget::SshHost);
  AgentBridgeDialog connected_client = dialog_in(AgentBridgeRole::Client);
  connected_client.client_step = ClientExecutorStep::Connected;
  struct Case {
    const char* name;
    AgentBridgeDialog dialog;
    const char* picked;
    std::vector<const char*> others;
  };
  const Case cases[] = {
      {"role", AgentBridgeDialog{}, "Host", {"Client", "Local smoke test"}},
      {"agent of an idle host", AgentBridgeDialog{}, "Claude Code", {"Codex"}},
      {"agent of a running host", codex_running, "Codex", {"Claude Code"}},
      {"role of the client", ssh_client, "Client", {"Host", "Local smoke test"}},
      {"target of an idle client", ssh_client, "SSH host", {"Local folder"}},
      {"target of a connected client", connected_client, "Local folder", {"SSH host"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    const Probe<runtime::AppMessage> probe = card.show(c.dialog);
    const element::ButtonStyle picked = probe.button_style(button_of(probe, c.picked));
    EXPECT_EQ(picked.border.color, accent);
    EXPECT_EQ(picked.background, element::with_alpha(accent, 0.18f));
    for (const char* other : c.others) {
      const element::ButtonStyle look = probe.button_style(button_of(probe, other));
      EXPECT_NE(look, picked) << other;
      // The others keep the secondary look at rest, whether they take presses or not.
      EXPECT_EQ(look.background, palette.color(theme::ThemeSlot::bg_input)) << other;
      EXPECT_EQ(look.border.color, palette.color(theme::ThemeSlot::border)) << other;
    }
  }
}

}  // namespace
}  // namespace velbrin::bridge
