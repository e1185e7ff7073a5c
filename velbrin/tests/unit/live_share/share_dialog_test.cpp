// The share dialog's handlers without a display: App and message in, dialog/pane state and the
// returned task out. No broker runs here; the room task is only inspected, never run.

#include <gtest/gtest.h>

#include <functional>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "live_share/share_dialog.h"
#include "session/session_spawn.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"

namespace velbrin::live_share {
namespace {

using namespace std::chrono_literals;

constexpr runtime::WindowId kWindow{2};

struct Fixture {
  app::App app;
  dock::PaneId pane;

  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    pane = app.panes.insert({.label = "shell",
                             .cwd = "/home/dev/velbrin/",
                             .terminal = session::new_terminal(vt::make_locked_screen(80, 24)),
                             .child = real_child()});
    app.window_states.at(kWindow).dock.insert_tab(*app.window_states.at(kWindow).dock.focused, 0, pane);
  }
  static std::shared_ptr<os::ChildProcessHandle> real_child() {
    auto spawn = session::spawn_terminal_session({.program = "/bin/cat"}, "cat", 80, 24);
    EXPECT_TRUE(spawn) << spawn.error();
    return spawn->handle;
  }
  pane_table::PaneSession& session() { return *app.panes.find(pane); }
  runtime::Task send(runtime::AppMessage message, bool isolated = false) {
    return app::app_update(app, std::move(message), {.isolated = isolated});
  }
  std::string notice() const { return app.status_notice ? app.status_notice->text : ""; }
  // Opens the dialog on "Use another server" with `url` typed and presses Start.
  runtime::Task start_with(std::string url) {
    app.allow_insecure_loopback = true;
    send(OpenShareDialog{pane.value});
    send(ShareServerUrlChanged{std::move(url)});
    return send(ShareConnect{});
  }
};

bool focuses_server_input(const runtime::Task& task) {
  if (task.items.size() != 1) return false;
  const auto* item = std::get_if<runtime::ActionItem>(&task.items.front());
  const auto* focus = item ? std::get_if<runtime::FocusTextInput>(&item->action) : nullptr;
  return focus && focus->widget_id == "velbrin-live-share-server-input";
}

TEST(ShareDialog, OpeningRefusesPanesThatCannotBeSharedWithTheirNotice) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> arrange;
    const char* notice;
  };
  const Case cases[] = {
      {"a freed slot", [](Fixture& f) { f.app.panes.remove(f.pane); }, "session is no longer available"},
      {"a relayed session", [](Fixture& f) { f.session().child.reset(); },
       "a relayed session cannot be shared again"},
      {"a live share",
       [](Fixture& f) { f.session().share = share_state::make_sharing_state(std::nullopt, {}); },
       "this session is already shared"},
      {"a start in progress", [](Fixture& f) { f.session().share_starting = true; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.arrange(f);
    EXPECT_TRUE(f.send(OpenShareDialog{f.pane.value}).empty());
    EXPECT_FALSE(f.app.share_dialog.has_value());
    EXPECT_EQ(f.notice(), c.notice);
  }
}

TEST(ShareDialog, AnEndedShareCanBeSharedAgain) {
  Fixture f;
  f.session().share = share_state::make_sharing_state(std::nullopt, {});
  share_state::set_sharing_status(f.session().share, share_state::sharing_status::Ended{"sharing stopped"});
  f.send(OpenShareDialog{f.pane.value});
  ASSERT_TRUE(f.app.share_dialog.has_value());
  EXPECT_EQ(f.app.share_dialog->label, "velbrin");
  EXPECT_EQ(f.app.share_dialog->window, kWindow);
}

TEST(ShareDialog, TheConfiguredServerDecidesTheServersAndTheFocus) {
  Fixture configured;
  configured.app.relay_url = *relay::parse_broker_url("wss://relay.example.org/ws", false);
  EXPECT_TRUE(configured.send(OpenShareDialog{configured.pane.value}).empty());
  const ShareDialog& dialog = *configured.app.share_dialog;
  ASSERT_EQ(dialog.servers.size(), 1u);
  EXPECT_EQ(dialog.selected_server, dialog.servers.front());
  EXPECT_EQ(dialog.servers.front().url, "wss://relay.example.org/ws");
  EXPECT_FALSE(dialog.use_other_server);

  Fixture unset;
  EXPECT_TRUE(focuses_server_input(unset.send(OpenShareDialog{unset.pane.value})));
  EXPECT_TRUE(unset.app.share_dialog->use_other_server);
  EXPECT_FALSE(unset.app.share_dialog->error.has_value());
  // Without a saved server "Default server" cannot be chosen.
  unset.send(ShareUseAnotherServerToggled{false});
  EXPECT_TRUE(unset.app.share_dialog->use_other_server);

  Fixture rejected;
  rejected.app.relay_url = std::string("Live Share server URL is invalid: bad");
  rejected.send(OpenShareDialog{rejected.pane.value});
  EXPECT_EQ(rejected.app.share_dialog->error, "Live Share server URL is invalid: bad");
  EXPECT_TRUE(rejected.app.share_dialog->servers.empty());
}

TEST(ShareDialog, StartRefusesMissingAndInvalidServersInTheDialog) {
  struct Case {
    const char* url;
    bool allow_loopback;
    std::string error_prefix;
    bool names_the_setting = false;  // only where turning it on would take the address
  };
  const Case cases[] = {
      {"", true, "Choose or enter a Live Share server"},
      {"   \t ", true, "Choose or enter a Live Share server"},
      {"https://relay.example.org/ws", true, "Live Share server URL is invalid: "},
      {"ws://relay.example.org/ws", true, "Live Share server URL is invalid: "},
      {"ws://relay.example.org/ws", false, "Live Share server URL is invalid: "},
      {"ws://127.0.0.1:9/ws", false, "Live Share server URL is invalid: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Fixture f;
    f.send(OpenShareDialog{f.pane.value});
    f.app.allow_insecure_loopback = c.allow_loopback;
    f.send(ShareServerUrlChanged{c.url});
    EXPECT_TRUE(f.send(ShareConnect{}).empty());
    ASSERT_TRUE(f.app.share_dialog->error.has_value());
    EXPECT_EQ(f.app.share_dialog->error->substr(0, c.error_prefix.size()), c.error_prefix);
    EXPECT_EQ(f.app.share_dialog->error->find("Turn on \"Allow insecure loopback broker\" in Settings") !=
                  std::string::npos,
              c.names_the_setting)
        << *f.app.share_dialog->error;
    EXPECT_FALSE(f.app.share_dialog->connecting);
    EXPECT_FALSE(f.session().share_starting);
  }
}

TEST(ShareDialog, StartRunsTheRoomCreationOnTheBlockingPoolAndLocksTheDialog) {
  Fixture f;
  const std::uint64_t opened = (f.send(OpenShareDialog{f.pane.value}), f.app.share_dialog->generation);
  runtime::Task task = f.start_with("  ws://127.0.0.1:9/ws  ");
  // The room is made on the blocking pool; the local session's status is refreshed beside it.
  ASSERT_EQ(task.items.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(task.items.front()));
  const auto* refresh = std::get_if<runtime::ReadyMessage>(&task.items.back());
  ASSERT_NE(refresh, nullptr);
  EXPECT_NE(refresh->message.get_if<agents::PollLocalAgentStatus>(), nullptr);
  const ShareDialog& dialog = *f.app.share_dialog;
  EXPECT_TRUE(dialog.connecting);
  EXPECT_TRUE(dialog.connect_started.has_value());
  EXPECT_GT(dialog.generation, opened);
  EXPECT_TRUE(f.session().share_starting);
  // Locked while connecting: no edits, no second start.
  f.send(ShareServerUrlChanged{"ws://127.0.0.1:10/ws"});
  EXPECT_EQ(f.app.share_dialog->custom_url, "  ws://127.0.0.1:9/ws  ");
  EXPECT_TRUE(f.send(ShareConnect{}).empty());
  // The isolated GUI starts nothing.
  Fixture isolated;
  isolated.send(OpenShareDialog{isolated.pane.value});
  isolated.send(ShareServerUrlChanged{"ws://127.0.0.1:9/ws"});
  isolated.app.allow_insecure_loopback = true;
  EXPECT_TRUE(isolated.send(ShareConnect{}, true).empty());
}

TEST(ShareDialog, AFailedStartKeepsTheDialogOpenWithTheErrorAndAStaleResultIsIgnored) {
  Fixture f;
  f.start_with("ws://127.0.0.1:9/ws");
  const std::uint64_t generation = f.app.share_dialog->generation;
  f.send(ShareConnectResult{fail(std::string("old attempt")), f.pane.value, generation - 1});
  EXPECT_TRUE(f.app.share_dialog->connecting);

  f.send(ShareConnectResult{fail(std::string("broker refused the room")), f.pane.value, generation});
  ASSERT_TRUE(f.app.share_dialog.has_value());
  EXPECT_FALSE(f.app.share_dialog->connecting);
  EXPECT_EQ(f.app.share_dialog->error, "broker refused the room");
  EXPECT_FALSE(f.app.share_dialog->connect_started.has_value());
  EXPECT_FALSE(f.session().share_starting);
}

TEST(ShareDialog, TheConnectGivesUpAfterTwentyFiveSeconds) {
  Fixture f;
  f.start_with("ws://127.0.0.1:9/ws");
  AbortFlag task = f.app.share_dialog->task;
  const auto started = *f.app.share_dialog->connect_started;
  EXPECT_FALSE(share_connect_timed_out(f.app, started + 24999ms));
  EXPECT_TRUE(share_connect_timed_out(f.app, started + 25s));
  EXPECT_FALSE(share_connect_timed_out(f.app, started - 1s));

  f.app.share_dialog->connect_started = started - 26s;
  f.send(ShareConnectTimeoutTick{});
  EXPECT_FALSE(f.app.share_dialog->connecting);
  EXPECT_EQ(f.app.share_dialog->error,
            "Live Share did not finish connecting within 25 seconds. Check the server and try again.");
  EXPECT_TRUE(task->load());  // the room task drops what it makes
  EXPECT_FALSE(f.session().share_starting);
  // A result arriving after the time-out is dropped.
  f.send(ShareConnectResult{fail(std::string("late")), f.pane.value, f.app.share_dialog->generation});
  EXPECT_NE(f.app.share_dialog->error, "late");
}

TEST(ShareDialog, CancelWhileConnectingClosesTheDialogAndLeavesTheTerminal) {
  Fixture f;
  f.start_with("ws://127.0.0.1:9/ws");
  AbortFlag task = f.app.share_dialog->task;
  f.send(CancelShareDialog{});
  EXPECT_FALSE(f.app.share_dialog.has_value());
  EXPECT_TRUE(task->load());
  EXPECT_FALSE(f.session().share_starting);
  EXPECT_TRUE(f.session().child);
  EXPECT_EQ(f.notice(), "Live Share connection canceled; terminal remains active");

  Fixture idle;
  idle.send(OpenShareDialog{idle.pane.value});
  idle.send(CancelShareDialog{});
  EXPECT_FALSE(idle.app.share_dialog.has_value());
  EXPECT_EQ(idle.notice(), "");
}

TEST(ShareDialog, LinkAndRotationOfAPaneThatIsNotSharedSayWhy) {
  Fixture f;
  f.send(CopyShareBrowserLink{f.pane.value});
  EXPECT_EQ(f.notice(), "browser link copy failed: this session is not being shared");
  f.send(RotateShareInvite{f.pane.value});
  EXPECT_EQ(f.notice(), "invite rotation failed: this session is not being shared");
}

}  // namespace
}  // namespace velbrin::live_share
