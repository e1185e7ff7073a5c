// The Agent Bridge dialog's handlers without a display: App and message in, form state, notices
// and the returned task out. Start jobs only run where they fail at once (nothing listens on the
// broker port); the bridges' status reports come from handles built around a status channel.

#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "bridge/engine/desktop_executor_task.h"
#include "bridge/engine/host_bridge_task.h"
#include "bridge_launch/bridge_launch.h"
#include "relay/invite.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::bridge {
namespace {

namespace m = agent_bridge_message;
namespace s = bridge_status;

constexpr runtime::WindowId kWindow{2};
constexpr runtime::WindowId kOtherWindow{3};
// Nothing listens here: a start fails at once with a connection error.
constexpr const char* kDeadBroker = "ws://127.0.0.1:1/ws";

std::string invite_text() {
  auto url = relay::parse_broker_url("ws://127.0.0.1:9/ws", true);
  auto invite = relay::new_invite(*url, *relay::generate_share_id(), *relay::generate_share_token(),
                                  *relay::generate_room_key(), "pair", true);
  return std::string(relay::build_invite(*invite).view());
}

struct Fixture {
  app::App app;

  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, kOtherWindow, runtime::WindowKind::Detached});
    app::handle_window_focused(app, kWindow);
    app.allow_insecure_loopback = true;
  }
  runtime::Task send(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  runtime::Task bridge(AgentBridgeMessage message) {
    return send(AgentBridgeDialogMessage{std::move(message)});
  }
  // Runs the task's one blocking job here and hands its message back.
  void run_job(runtime::Task task) {
    ASSERT_EQ(task.items.size(), 1u);
    send(std::get<runtime::BlockingJob>(task.items.front()).run());
  }
  AgentBridgeDialog& dialog() { return *app.agent_bridge_dialog; }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
  // A host bridge whose task is already over; the test publishes its status.
  SharedBridgeStatus running_host() {
    auto status = std::make_shared<BridgeStatusChannel>(s::Waiting{});
    app.agent_bridge.host = std::make_shared<HostBridgeHandle>(
        relay::SecretText("invite"), "127.0.0.1:9", relay::SecretText("secret"),
        std::make_shared<HostBridgeShared>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK),
                                           std::make_shared<relay_link::Wakeup>()),
        status, std::thread());
    dialog().host_step = HostBridgeStep::WaitingForClient;
    dialog().invite_ready = true;
    return status;
  }
  SharedBridgeStatus running_executor() {
    auto status = std::make_shared<BridgeStatusChannel>(s::Connected{});
    app.agent_bridge.executor =
        std::make_shared<DesktopExecutorHandle>(status, std::make_shared<std::atomic<bool>>(false),
                                                std::make_shared<relay_link::Wakeup>(), std::thread());
    dialog().client_step = ClientExecutorStep::Connected;
    return status;
  }
};

TEST(AgentBridgeDialog, OpeningCreatesTheFormOnceAndClosingOnlyHidesIt) {
  Fixture f;
  f.app.share_dialog = live_share::ShareDialog{};
  f.app.join_dialog = live_share::JoinDialog{};
  f.send(OpenAgentBridgeDialog{});
  ASSERT_TRUE(f.app.agent_bridge_dialog.has_value());
  EXPECT_TRUE(f.app.agent_bridge_visible);
  EXPECT_EQ(f.dialog().window, kWindow);
  EXPECT_EQ(f.dialog().broker_url, kDefaultBridgeBrokerUrl);
  EXPECT_EQ(f.dialog().ssh_port, "22");
  EXPECT_EQ(f.dialog().role, AgentBridgeRole::Host);
  EXPECT_FALSE(f.app.share_dialog.has_value());
  EXPECT_FALSE(f.app.join_dialog.has_value());

  f.bridge(m::SetHostFolder{"/srv/project"});
  f.bridge(m::CloseDialog{});
  EXPECT_FALSE(f.app.agent_bridge_visible);
  EXPECT_EQ(f.dialog().host_folder, "/srv/project");

  // Reopened from another window: the form keeps its window and texts, other dialogs stay.
  app::handle_window_focused(f.app, kOtherWindow);
  f.app.join_dialog = live_share::JoinDialog{};
  f.send(OpenAgentBridgeDialog{});
  EXPECT_TRUE(f.app.agent_bridge_visible);
  EXPECT_EQ(f.dialog().window, kWindow);
  EXPECT_EQ(f.dialog().host_folder, "/srv/project");
  EXPECT_TRUE(f.app.join_dialog.has_value());
}

TEST(AgentBridgeDialog, AFormWhoseWindowClosedOpensInTheTargetWindow) {
  Fixture f;
  app::handle_window_focused(f.app, kOtherWindow);
  f.send(OpenAgentBridgeDialog{});
  f.bridge(m::SetInvite{"kept"});
  f.bridge(m::CloseDialog{});
  app::handle_window_closed(f.app, kOtherWindow);
  f.send(OpenAgentBridgeDialog{});
  EXPECT_EQ(f.dialog().window, kWindow);
  EXPECT_EQ(f.dialog().invite_text, "kept");
  EXPECT_TRUE(f.app.agent_bridge_visible);
}

// While the dialog shows it takes the keys the window passes on: Escape (by name or by the
// key's position) hides it at once, Tab moves between its fields, and every other key is held
// back from the router behind it. Once hidden, Escape is the router's again.
TEST(AgentBridgeDialog, WhileItShowsTheDialogTakesTheWindowsKeys) {
  const runtime::KeyPressed named{runtime::LogicalKey(runtime::NamedKey::Escape), runtime::PhysicalKey::Other,
                                  runtime::KeyLocation::Standard, 0, std::nullopt};
  const runtime::KeyPressed by_position{runtime::LogicalKey("q"), runtime::PhysicalKey::Escape,
                                        runtime::KeyLocation::Standard, 0, std::nullopt};
  const runtime::KeyPressed enter{runtime::LogicalKey(runtime::NamedKey::Enter), runtime::PhysicalKey::Other,
                                  runtime::KeyLocation::Standard, 0, std::nullopt};
  const runtime::KeyPressed letter{runtime::LogicalKey("z"), runtime::PhysicalKey::Other,
                                   runtime::KeyLocation::Standard, 0, std::string("z")};
  const runtime::KeyPressed tab{runtime::LogicalKey(runtime::NamedKey::Tab), runtime::PhysicalKey::Other,
                                runtime::KeyLocation::Standard, 0, std::nullopt};
  struct Case {
    const char* name;
    bool already_open;
    runtime::KeyPressed key;
    bool visible_after;
    bool moves_focus;
  };
  const Case cases[] = {
      {"escape after the first opening", false, named, false, false},
      {"escape by key position", false, by_position, false, false},
      {"escape after a reopening", true, named, false, false},
      {"enter is held back", false, enter, true, false},
      {"a letter is held back", false, letter, true, false},
      {"tab moves to the next field", false, tab, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    if (c.already_open) {
      f.send(OpenAgentBridgeDialog{});
      f.bridge(m::CloseDialog{});
    }
    f.send(OpenAgentBridgeDialog{});
    const runtime::Task task = f.send(workspace::WindowEvent{c.key});
    EXPECT_EQ(f.app.agent_bridge_visible, c.visible_after);
    EXPECT_EQ(!task.empty(), c.moves_focus);
    if (c.visible_after) continue;
    // A pane menu shows whether the key reached the input router: Escape closes it.
    f.app.window_states.at(kWindow).context_menu = runtime::PaneContextMenu{dock::PaneId{0}, {}};
    f.send(workspace::WindowEvent{named});
    EXPECT_FALSE(f.app.window_states.at(kWindow).context_menu.has_value());
  }
}

TEST(AgentBridgeDialog, MessagesWithoutTheFormAreIgnored) {
  Fixture f;
  for (AgentBridgeMessage message :
       std::vector<AgentBridgeMessage>{m::SetBrokerUrl{"wss://x/ws"}, m::CreateBridge{}, m::StartExecutor{},
                                       m::RunSmokeTest{}, m::CopyInvite{}, m::StartAgent{}}) {
    EXPECT_TRUE(f.bridge(std::move(message)).empty());
  }
  EXPECT_FALSE(f.app.agent_bridge_dialog.has_value());
  EXPECT_FALSE(f.app.status_notice.has_value());
}

TEST(AgentBridgeDialog, EditsStoreTheirWholeTextInTheirField) {
  struct Case {
    AgentBridgeMessage message;
    std::function<std::string(const AgentBridgeDialog&)> field;
  };
  const Case cases[] = {
      {m::SetBrokerUrl{" wss://a/ws "}, [](const AgentBridgeDialog& d) { return d.broker_url; }},
      {m::SetHostFolder{"/h"}, [](const AgentBridgeDialog& d) { return d.host_folder; }},
      {m::SetInvite{" inv "}, [](const AgentBridgeDialog& d) { return d.invite_text; }},
      {m::SetClientFolder{"/c"}, [](const AgentBridgeDialog& d) { return d.client_folder; }},
      {m::SetApprovedCommand{"git status"}, [](const AgentBridgeDialog& d) { return d.approved_command; }},
      {m::EditSshField{"host", SshField::Host}, [](const AgentBridgeDialog& d) { return d.ssh_host; }},
      {m::EditSshField{"me", SshField::User}, [](const AgentBridgeDialog& d) { return d.ssh_user; }},
      {m::EditSshField{"x", SshField::Port}, [](const AgentBridgeDialog& d) { return d.ssh_port; }},
      {m::EditSshField{"/r", SshField::RemoteFolder},
       [](const AgentBridgeDialog& d) { return d.remote_folder; }},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.send(OpenAgentBridgeDialog{});
    const AgentBridgeMessage message = c.message;
    f.bridge(message);
    const std::string expected = std::visit(
        [](const auto& sent) -> std::string {
          if constexpr (requires { sent.text; }) return sent.text;
          return {};
        },
        message);
    EXPECT_EQ(c.field(f.dialog()), expected);
  }
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.bridge(m::SetRole{AgentBridgeRole::LocalSmokeTest});
  f.bridge(m::SetAgent{BridgeAgent::Codex});
  f.bridge(m::SetClientTarget{ClientTarget::SshHost});
  EXPECT_EQ(f.dialog().role, AgentBridgeRole::LocalSmokeTest);
  EXPECT_EQ(f.dialog().agent, BridgeAgent::Codex);
  EXPECT_EQ(f.dialog().client_target, ClientTarget::SshHost);
}

TEST(AgentBridgeDialog, BrowseAsksTheDialogsWindowForAFolderAndFillsOnlyItsField) {
  struct Case {
    AgentBridgeMessage browse;
    runtime::WindowReply reply;
    std::string host_folder;
    std::string client_folder;
  };
  const Case cases[] = {
      {m::BrowseHostFolder{}, runtime::PickedFolder{"/srv/chosen"}, "/srv/chosen", "/kept"},
      {m::BrowseHostFolder{}, runtime::PickedFolder{}, "", "/kept"},
      {m::BrowseClientFolder{}, runtime::PickedFolder{"/srv/chosen"}, "/kept", "/srv/chosen"},
      {m::BrowseClientFolder{}, runtime::PickedFolder{}, "/kept", ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.send(OpenAgentBridgeDialog{});
    f.dialog().host_folder = "/kept";
    f.dialog().client_folder = "/kept";
    app::handle_window_focused(f.app, kOtherWindow);
    runtime::Task task = f.bridge(c.browse);
    ASSERT_EQ(task.items.size(), 1u);
    auto& item = std::get<runtime::WindowActionItem>(task.items.front());
    EXPECT_EQ(item.action, (runtime::WindowAction{kWindow, runtime::PickFolder{}}));
    f.send(item.reply(c.reply));
    EXPECT_EQ(f.dialog().host_folder, c.host_folder);
    EXPECT_EQ(f.dialog().client_folder, c.client_folder);
  }
}

TEST(AgentBridgeDialog, CreateBridgeChecksTheUrlAndStartsOnce) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  // Plain ws:// is for a broker on this machine only.
  for (const char* refused :
       {"not a url", "   ", "https://relay.example.org/ws", "ws://relay.example.org/ws"}) {
    f.bridge(m::SetBrokerUrl{refused});
    EXPECT_TRUE(f.bridge(m::CreateBridge{}).empty()) << refused;
    EXPECT_EQ(f.dialog().host_error, "Broker URL is invalid.") << refused;
    EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  }

  f.bridge(m::SetBrokerUrl{std::string("  ") + kDeadBroker + " "});
  runtime::Task start = f.bridge(m::CreateBridge{});
  EXPECT_EQ(start.items.size(), 1u);
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Creating);
  EXPECT_TRUE(f.bridge(m::CreateBridge{}).empty());  // a start is running
  // A report while the slot is still empty (an earlier start's) leaves the start pending.
  f.send(AgentBridgeHostCreated{});
  EXPECT_NE(f.app.agent_bridge.host_pending, nullptr);

  f.run_job(std::move(start));
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  ASSERT_TRUE(f.dialog().host_error.has_value());
  EXPECT_TRUE(f.dialog().host_error->starts_with("Agent Bridge Broker connection failed"))
      << *f.dialog().host_error;
  EXPECT_EQ(f.app.agent_bridge.host_pending, nullptr);
  EXPECT_FALSE(f.dialog().invite_ready);
}

TEST(AgentBridgeDialog, DisconnectingWhileCreatingDropsTheStartsReport) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.bridge(m::SetBrokerUrl{kDeadBroker});
  runtime::Task start = f.bridge(m::CreateBridge{});
  EXPECT_TRUE(f.bridge(m::DisconnectHost{}).empty());  // nothing running to release
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  f.run_job(std::move(start));
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  EXPECT_FALSE(f.dialog().host_error.has_value());
}

TEST(AgentBridgeDialog, HostStatusPollsFollowTheBridgeAndKeepARunningAgent) {
  struct Case {
    BridgeTaskStatus status;
    HostBridgeStep from;
    HostBridgeStep to;
  };
  const Case cases[] = {
      {s::Waiting{}, HostBridgeStep::Creating, HostBridgeStep::WaitingForClient},
      {s::Ready{}, HostBridgeStep::WaitingForClient, HostBridgeStep::ClientConnected},
      {s::Connecting{}, HostBridgeStep::ClientConnected, HostBridgeStep::Creating},
      {s::Connected{}, HostBridgeStep::Creating, HostBridgeStep::ClientConnected},
      {s::Ready{}, HostBridgeStep::AgentRunning, HostBridgeStep::AgentRunning},
      {s::Connecting{}, HostBridgeStep::AgentRunning, HostBridgeStep::AgentRunning},
      {s::Connected{}, HostBridgeStep::AgentRunning, HostBridgeStep::AgentRunning},
      // The running agent's Client leaves, and one binds again.
      {s::ClientLost{}, HostBridgeStep::AgentRunning, HostBridgeStep::ClientLost},
      {s::ClientLost{}, HostBridgeStep::ClientLost, HostBridgeStep::ClientLost},
      {s::Connected{}, HostBridgeStep::ClientLost, HostBridgeStep::AgentRunning},
      // The Client leaves and the broker closes the room with it: nothing binds again.
      {s::ClientLost{.room_closed = true}, HostBridgeStep::AgentRunning, HostBridgeStep::BridgeClosed},
      {s::ClientLost{.room_closed = true}, HostBridgeStep::ClientLost, HostBridgeStep::BridgeClosed},
      {s::Connected{}, HostBridgeStep::BridgeClosed, HostBridgeStep::BridgeClosed},
      {s::Ready{}, HostBridgeStep::BridgeClosed, HostBridgeStep::BridgeClosed},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.send(OpenAgentBridgeDialog{});
    auto status = f.running_host();
    f.dialog().host_step = c.from;
    status->publish(c.status);
    EXPECT_TRUE(f.send(AgentBridgeHostTick{}).empty());
    EXPECT_EQ(f.dialog().host_step, c.to) << c.status.index() << " from " << int(c.from);
    EXPECT_NE(f.app.agent_bridge.host, nullptr);
  }
}

TEST(AgentBridgeDialog, AStoppedBridgeIsReleasedAndShowsWhy) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  auto status = f.running_host();
  status->publish(s::Stopped{"Agent Bridge Broker closed the room"});
  runtime::Task release = f.send(AgentBridgeHostTick{});
  EXPECT_EQ(f.app.agent_bridge.host, nullptr);
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  EXPECT_EQ(f.dialog().host_error, "Agent Bridge Broker closed the room");
  EXPECT_FALSE(f.dialog().invite_ready);
  f.run_job(std::move(release));  // the handle is let go on the blocking pool
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
}

TEST(AgentBridgeDialog, DisconnectReleasesTheBridgeAndKeepsItsError) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.running_host();
  f.dialog().host_error = "earlier failure";
  runtime::Task release = f.bridge(m::DisconnectHost{});
  EXPECT_EQ(release.items.size(), 1u);
  EXPECT_EQ(f.app.agent_bridge.host, nullptr);
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  EXPECT_FALSE(f.dialog().invite_ready);
  EXPECT_EQ(f.dialog().host_error, "earlier failure");
}

TEST(AgentBridgeDialog, HostActionsWithoutAReadyBridgeOnlyShowANotice) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> arrange;
    AgentBridgeMessage message;
    const char* notice;
  };
  const Case cases[] = {
      {"copy without a bridge", [](Fixture&) {}, m::CopyInvite{}, "Bridge is not running"},
      {"agent without a bridge", [](Fixture&) {}, m::StartAgent{}, "Create the Bridge first"},
      {"agent before the client", [](Fixture& f) { f.running_host(); }, m::StartAgent{},
       "Wait for the Client to connect first"},
      {"agent without a folder",
       [](Fixture& f) {
         f.running_host();
         f.dialog().host_step = HostBridgeStep::ClientConnected;
       },
       m::StartAgent{}, "Choose an existing Host working folder"},
      {"agent in a relative folder",
       [](Fixture& f) {
         f.running_host();
         f.dialog().host_step = HostBridgeStep::ClientConnected;
         f.dialog().host_folder = " tmp ";
       },
       m::StartAgent{}, "Choose an existing Host working folder"},
      {"agent in a missing folder",
       [](Fixture& f) {
         f.running_host();
         f.dialog().host_step = HostBridgeStep::ClientConnected;
         f.dialog().host_folder = "/nonexistent/velbrin-bridge";
       },
       m::StartAgent{}, "Choose an existing Host working folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.send(OpenAgentBridgeDialog{});
    c.arrange(f);
    const HostBridgeStep before = f.dialog().host_step;
    EXPECT_TRUE(f.bridge(c.message).empty());
    EXPECT_EQ(f.notice(), c.notice);
    EXPECT_EQ(f.dialog().host_step, before);
  }
}

// A stand-in agent on PATH: it writes its arguments and the two bridge variables, then waits.
class FakeAgentOnPath {
 public:
  // `stays`: the agent runs on after recording; otherwise it ends at once.
  explicit FakeAgentOnPath(const char* name, bool stays = true)
      : old_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const auto script = folder_.path() / name;
    std::ofstream(script) << "#!/bin/sh\n"
                          << "{ printf '%s\\n' \"$@\"; echo \"endpoint=$VELBRIN_AGENT_BRIDGE_ENDPOINT\"; "
                          << "echo \"token=$VELBRIN_AGENT_BRIDGE_TOKEN\"; } > '" << record().string()
                          << ".part'\n"
                          << "mv '" << record().string() << ".part' '" << record().string() << "'\n"
                          << (stays ? "exec sleep 30\n" : "");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("PATH", (folder_.path().string() + ":" + old_path_).c_str(), 1);
  }
  ~FakeAgentOnPath() { ::setenv("PATH", old_path_.c_str(), 1); }
  std::filesystem::path record() const { return folder_.path() / "record.txt"; }
  std::string recorded() const {
    std::stringstream text;
    text << std::ifstream(record()).rdbuf();
    return text.str();
  }

 private:
  testing_support::TempFolder folder_;
  std::string old_path_;
};

TEST(AgentBridgeDialog, StartAgentRunsTheAgentInANewTabWithTheBridgeConfiguration) {
  FakeAgentOnPath claude("claude");
  testing_support::TempFolder work;
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.running_host();
  f.dialog().host_step = HostBridgeStep::ClientConnected;
  f.dialog().host_folder = " " + work.path().string() + " ";
  EXPECT_TRUE(f.bridge(m::StartAgent{}).empty());
  ASSERT_EQ(f.notice(), "Host Agent started with Agent Bridge");
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::AgentRunning);

  const dock::DockTree& dock = f.app.window_states.at(kWindow).dock;
  const std::optional<dock::TabsView> tabs = dock.tabs_of(*dock.focused);
  ASSERT_TRUE(tabs.has_value());
  ASSERT_FALSE(tabs->panes.empty());
  const dock::PaneId pane = tabs->panes.back();
  EXPECT_EQ(tabs->active, tabs->panes.size() - 1);
  const pane_table::PaneSession* session = f.app.panes.find(pane);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->agent, session::AgentKind::ClaudeCode);
  EXPECT_EQ(session->cwd, work.path().string());
  ASSERT_TRUE(f.app.agent_bridge.agent_configs.contains(pane));
  const auto config = f.app.agent_bridge.agent_configs.at(pane)->config_file();
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(std::filesystem::exists(*config));

  ASSERT_TRUE(testing_support::eventually([&] { return std::filesystem::exists(claude.record()); }));
  const std::string recorded = claude.recorded();
  EXPECT_NE(recorded.find("--mcp-config\n" + config->string() + "\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("endpoint=127.0.0.1:9\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("token=secret\n"), std::string::npos) << recorded;

  // Closing the agent's tab removes its generated configuration with its folder.
  const auto folder = *f.app.agent_bridge.agent_configs.at(pane)->folder();
  f.send(panes::CloseTab{kWindow, *dock.focused, tabs->panes.size() - 1});
  EXPECT_EQ(f.app.panes.find(pane), nullptr);
  EXPECT_FALSE(f.app.agent_bridge.agent_configs.contains(pane));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(AgentBridgeDialog, AnAgentThatExitsLosesItsGeneratedConfiguration) {
  FakeAgentOnPath claude("claude", false);
  testing_support::TempFolder work;
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.running_host();
  f.dialog().host_folder = work.path().string();
  std::vector<std::filesystem::path> folders;
  for (int run = 0; run < 2; ++run) {
    f.dialog().host_step = HostBridgeStep::ClientConnected;
    f.bridge(m::StartAgent{});
    ASSERT_EQ(f.notice(), "Host Agent started with Agent Bridge");
  }
  ASSERT_EQ(f.app.agent_bridge.agent_configs.size(), 2u);
  for (const auto& [pane, launch] : f.app.agent_bridge.agent_configs) folders.push_back(*launch->folder());
  // The stand-in agent records its arguments and ends; reaping its pane drops the configuration.
  ASSERT_TRUE(testing_support::eventually([&] {
    f.send(panes::ExitPollTick{});
    return f.app.agent_bridge.agent_configs.empty();
  }));
  for (const auto& folder : folders) EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

TEST(AgentBridgeDialog, StartExecutorChecksTheFormInOrder) {
  const std::string invite = invite_text();
  const std::string folder = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* name;
    std::function<void(AgentBridgeDialog&)> fill;
    std::string error_prefix;  // empty: the start goes ahead
  };
  const Case cases[] = {
      {"no invite", [](AgentBridgeDialog&) {}, "Invalid invite: "},
      {"a broken invite", [](AgentBridgeDialog& d) { d.invite_text = "velbrin://nonsense"; },
       "Invalid invite: "},
      {"no command", [&](AgentBridgeDialog& d) { d.invite_text = invite; },
       "Enter an exact approved command."},
      {"an unclosed quote",
       [&](AgentBridgeDialog& d) {
         d.invite_text = invite;
         d.approved_command = "echo \"open";
       },
       "Command has an unterminated quote."},
      {"no local folder",
       [&](AgentBridgeDialog& d) {
         d.invite_text = invite;
         d.approved_command = "echo hi";
       },
       "Choose an existing absolute local folder."},
      {"a relative local folder",
       [&](AgentBridgeDialog& d) {
         d.invite_text = invite;
         d.approved_command = "echo hi";
         d.client_folder = "tmp";
       },
       "Choose an existing absolute local folder."},
      {"ssh without a remote folder",
       [&](AgentBridgeDialog& d) {
         d.invite_text = invite;
         d.approved_command = "echo hi";
         d.client_target = ClientTarget::SshHost;
         d.ssh_host = "build";
       },
       "Enter SSH host and remote folder."},
      {"ssh with a port that is no number",
       [&](AgentBridgeDialog& d) {
         d.invite_text = " " + invite + "\n";
         d.approved_command = "echo hi";
         d.client_target = ClientTarget::SshHost;
         d.ssh_host = " build ";
         d.ssh_user = "me";
         d.ssh_port = "twenty-two";
         d.remote_folder = "/srv";
       },
       ""},
      {"a local folder",
       [&](AgentBridgeDialog& d) {
         d.invite_text = invite;
         d.approved_command = "git status --short";
         d.client_folder = " " + folder + " ";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.send(OpenAgentBridgeDialog{});
    c.fill(f.dialog());
    runtime::Task start = f.bridge(m::StartExecutor{});
    if (c.error_prefix.empty()) {
      EXPECT_EQ(start.items.size(), 1u);
      EXPECT_FALSE(f.dialog().client_error.has_value()) << *f.dialog().client_error;
      EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Connecting);
      EXPECT_TRUE(f.bridge(m::StartExecutor{}).empty());  // one start at a time
    } else {
      EXPECT_TRUE(start.empty());
      ASSERT_TRUE(f.dialog().client_error.has_value());
      EXPECT_TRUE(f.dialog().client_error->starts_with(c.error_prefix)) << *f.dialog().client_error;
      EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Idle);
    }
  }
}

TEST(AgentBridgeDialog, ExecutorStartReportsAndPollsMoveTheClientStep) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.dialog().invite_text = invite_text();  // its broker port has no listener
  f.dialog().approved_command = "echo hi";
  f.dialog().client_folder = std::filesystem::temp_directory_path().string();
  f.dialog().client_error = "earlier failure";
  f.run_job(f.bridge(m::StartExecutor{}));
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Idle);
  ASSERT_TRUE(f.dialog().client_error.has_value());
  EXPECT_NE(f.dialog().client_error, "earlier failure");

  auto status = f.running_executor();
  status->publish(s::Connecting{});
  f.send(AgentBridgeClientTick{});
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Connecting);
  status->publish(s::Connected{});
  f.send(AgentBridgeClientTick{});
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Connected);
  status->publish(s::Stopped{"room closed: HostStopped"});
  EXPECT_EQ(f.send(AgentBridgeClientTick{}).items.size(), 1u);
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Idle);
  EXPECT_EQ(f.dialog().client_error, "room closed: HostStopped");
  EXPECT_EQ(f.app.agent_bridge.executor, nullptr);

  f.running_executor();
  EXPECT_EQ(f.bridge(m::StopExecutor{}).items.size(), 1u);
  EXPECT_EQ(f.app.agent_bridge.executor, nullptr);
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Idle);
  EXPECT_EQ(f.dialog().client_error, "room closed: HostStopped");
}

TEST(AgentBridgeDialog, OnlyTheAwaitedSelfTestRunIsApplied) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.dialog().smoke_failed = "earlier";
  runtime::Task first = f.bridge(m::RunSmokeTest{});
  EXPECT_EQ(first.items.size(), 1u);
  EXPECT_TRUE(f.dialog().smoke_running);
  EXPECT_FALSE(f.dialog().smoke_failed.has_value());
  EXPECT_TRUE(f.bridge(m::RunSmokeTest{}).empty());  // a second press while running starts nothing
  const std::uint64_t run = f.app.agent_bridge.self_test_generation;
  EXPECT_NE(run, 0u);

  f.send(AgentBridgeSelfTestDone{std::string("stale"), run + 7});
  EXPECT_TRUE(f.dialog().smoke_running);
  EXPECT_FALSE(f.dialog().smoke_passed.has_value());

  f.send(AgentBridgeSelfTestDone{fail(std::string("Client reported TimedOut: late")), run});
  EXPECT_FALSE(f.dialog().smoke_running);
  EXPECT_EQ(f.dialog().smoke_failed, "Client reported TimedOut: late");
  // The same report again (or a later one for that run) changes nothing.
  f.send(AgentBridgeSelfTestDone{std::string("Passed"), run});
  EXPECT_EQ(f.dialog().smoke_failed, "Client reported TimedOut: late");

  f.bridge(m::RunSmokeTest{});
  EXPECT_NE(f.app.agent_bridge.self_test_generation, run);
  f.send(AgentBridgeSelfTestDone{std::string("Passed — fine"), f.app.agent_bridge.self_test_generation});
  EXPECT_EQ(f.dialog().smoke_passed, "Passed — fine");
  EXPECT_FALSE(f.dialog().smoke_failed.has_value());
}

// The palette's "Test Agent Bridge" opens the dialog on any role: the run shows its section.
TEST(AgentBridgeDialog, ARunShowsTheSmokeTestSection) {
  for (const AgentBridgeRole role : {AgentBridgeRole::Host, AgentBridgeRole::Client}) {
    Fixture f;
    f.send(OpenAgentBridgeDialog{});
    f.bridge(m::SetRole{role});
    f.bridge(m::RunSmokeTest{});
    EXPECT_EQ(f.dialog().role, AgentBridgeRole::LocalSmokeTest);
  }
}

TEST(AgentBridgeDialog, CounterWrapsPastZero) {
  Fixture f;
  f.send(OpenAgentBridgeDialog{});
  f.app.agent_bridge.self_test_counter = std::numeric_limits<std::uint64_t>::max();
  f.bridge(m::RunSmokeTest{});
  EXPECT_EQ(f.app.agent_bridge.self_test_generation, 1u);
}

}  // namespace
}  // namespace velbrin::bridge
