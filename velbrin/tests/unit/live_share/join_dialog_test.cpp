// The join dialog without a display: reading pasted invites and browser links, and the
// handlers' state and tasks. No broker runs here; the join task is only inspected.

#include <gtest/gtest.h>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "live_share/join_dialog.h"
#include "panes/session_lists.h"
#include "relay/identifiers.h"
#include "session/terminal.h"
#include "share_engine/invite_input.h"
#include "share_engine/joined_share.h"
#include "share_engine/recent_share_job.h"
#include "share_engine/share_link.h"
#include "vt/shared_screen.h"

namespace velbrin::live_share {
namespace {

using namespace std::chrono_literals;

// Builds a real invite for the broker with fresh random identifiers, so two calls with the same
// address give different texts. Loopback brokers are accepted here because several tests use one.
std::string invite_text(const std::string& broker) {
  auto url = relay::parse_broker_url(broker, true);
  EXPECT_TRUE(url);
  auto invite = relay::new_invite(*url, *relay::generate_share_id(), *relay::generate_share_token(),
                                  *relay::generate_room_key(), "pair", true);
  return std::string(relay::build_invite(*invite).view());
}

// The fragment is the part after the hash sign; the tests vary it to make good and bad browser
// links.
std::string link_to(std::string_view fragment) {
  return "https://" + std::string(share_engine::kShareWebHost) + "/#" + std::string(fragment);
}

// Returns the reason the text was refused, or an empty string when it was read, so an empty
// expectation in the tables means accepted.
std::string error_of(std::string_view text, bool allow_loopback = true) {
  auto read = share_engine::read_invite_input(text, allow_loopback);
  return read ? "" : read.error();
}

// Pasted text comes in two forms, a direct invite or a web link that carries an encoded one, and
// the kind of refusal tells which form it was taken for.
TEST(InviteInput, InvitesAndBrowserLinksAreReadOrRefusedWithTheirText) {
  const std::string remote = invite_text("wss://relay.example.org/ws");
  const std::string loopback = invite_text("ws://127.0.0.1:9/ws");
  const std::string encoded(share_engine::form_urlencode(remote).view());
  const std::string bad_link = "Live Share browser link is invalid or incomplete.";
  struct Case {
    std::string text;
    std::string error;
  };
  // The loopback invite is read when pasted directly but refused inside a browser link, even
  // though loopback is allowed in every one of these cases. The links marked bad_link each break
  // one part of the exact shape: scheme, port, path, query, host, or a single non-empty invite
  // parameter.
  const Case cases[] = {
      {remote, ""},
      {loopback, ""},
      {link_to("invite=" + encoded), ""},
      {"velbrin://join?broker=nothing", "Live Share invite is invalid: "},
      {link_to("invite=" + std::string(share_engine::form_urlencode(loopback).view())),
       "Live Share browser link contains an invalid invite."},
      {link_to("invite=velbrin%3A%2F%2Fjoin%3Fbroken"),
       "Live Share browser link contains an invalid invite."},
      {"http://" + std::string(share_engine::kShareWebHost) + "/#invite=" + encoded, bad_link},
      {"https://" + std::string(share_engine::kShareWebHost) + ":443/#invite=" + encoded, bad_link},
      {"https://" + std::string(share_engine::kShareWebHost) + "/join#invite=" + encoded, bad_link},
      {"https://" + std::string(share_engine::kShareWebHost) + "/?q=1#invite=" + encoded, bad_link},
      {"https://evil.example/#invite=" + encoded, bad_link},
      {link_to("invite=" + encoded + "&invite=" + encoded), bad_link},
      {link_to("invite=" + encoded + "&other=1"), bad_link},
      {link_to("invite="), bad_link},
      {link_to(""), bad_link},
      {"hello", bad_link},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string error = error_of(c.text);
    // The expected text is compared as a prefix, because the reason that follows it may vary.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    // An empty expectation would match any text as a prefix, since substr(0, 0) is always empty,
    // so this second check is what proves that an accepted case gave no error.
    EXPECT_EQ(error.empty(), c.error.empty());
  }
  // A loopback ws:// invite pasted directly needs the setting.
  EXPECT_EQ(error_of(loopback, false).substr(0, 30), "Live Share invite is invalid: ");
}

// One byte over the limit is refused for its length. Exactly at the limit the text passes that
// check and is refused later for not being a link, which shows that the limit itself is allowed.
TEST(InviteInput, TheLengthLimitIsInclusive) {
  EXPECT_EQ(error_of(std::string(share_engine::kMaxInviteInputBytes + 1, 'a')),
            "Live Share invite or browser link is too long.");
  EXPECT_EQ(error_of(std::string(share_engine::kMaxInviteInputBytes, 'a')),
            "Live Share browser link is invalid or incomplete.");
}

// A port appears in the label when the address names one, so 8443 is kept and the address without
// a port gives the host alone. Text that is not an invite falls back to a general name.
TEST(RecentShareRecord, TheBrokerIsNamedByItsHostAndExplicitPort) {
  EXPECT_EQ(share_engine::broker_host_label(invite_text("wss://relay.example.org/ws")), "relay.example.org");
  EXPECT_EQ(share_engine::broker_host_label(invite_text("wss://relay.example.org:8443/ws")),
            "relay.example.org:8443");
  EXPECT_EQ(share_engine::broker_host_label(invite_text("ws://127.0.0.1:9/ws")), "127.0.0.1:9");
  EXPECT_EQ(share_engine::broker_host_label("not an invite"), "Live Share server");
  // A clock set before 1970 must not give a negative time: five seconds before the epoch is stored
  // as 0, not as -5000.
  const auto before_epoch = std::chrono::system_clock::time_point(-5s);
  EXPECT_EQ(share_engine::recent_share_record("room", {"title", "Codex", "host"}, "x", before_epoch)
                .connected_at_ms,
            0);
}

// The description is given in the order title, tool, host, project path; four different values
// make a swap of two fields show up.
TEST(RecentShareRecord, TheHostsDescriptionGivesTheRowItsTexts) {
  const auto record = share_engine::recent_share_record("room", {"api", "Codex", "build-box", "/srv/api"},
                                                        "x", std::chrono::system_clock::now());
  EXPECT_EQ(record.title, "api");
  EXPECT_EQ(record.tool, "Codex");
  EXPECT_EQ(record.host_label, "build-box");
  EXPECT_EQ(record.project_path, "/srv/api");
}

constexpr runtime::WindowId kWindow{4};

// An app with one focused main window, which is the window the dialog then opens in. Loopback is
// allowed because the invites used with it point at 127.0.0.1.
struct Fixture {
  app::App app;
  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
    app::handle_window_focused(app, kWindow);
    app.allow_insecure_loopback = true;
  }
  // Runs the handler and returns its task without carrying it out, so a test sees the state right
  // after the message and decides itself which result arrives later.
  runtime::Task send(runtime::AppMessage message, bool isolated = false) {
    return app::app_update(app, std::move(message), {.isolated = isolated});
  }
};

// The two dialogs exclude each other, so opening this one clears the share dialog that was set
// before.
TEST(JoinDialog, OpeningFocusesTheInviteAndClosesTheShareDialog) {
  Fixture f;
  f.app.share_dialog = ShareDialog{};
  const runtime::Task task = f.send(OpenJoinDialog{});
  ASSERT_TRUE(f.app.join_dialog.has_value());
  EXPECT_FALSE(f.app.share_dialog.has_value());
  EXPECT_EQ(f.app.join_dialog->window, kWindow);
  ASSERT_EQ(task.items.size(), 1u);
  const auto& focus =
      std::get<runtime::FocusTextInput>(std::get<runtime::ActionItem>(task.items.front()).action);
  EXPECT_EQ(focus.widget_id, "velbrin-live-share-invite-input");
  // Each opening takes a new generation. Results carry the generation they were started for, so
  // one meant for an earlier dialog can be told apart from the current one.
  const std::uint64_t first = f.app.join_dialog->generation;
  f.send(OpenJoinDialog{});
  EXPECT_NE(f.app.join_dialog->generation, first);
}

// Each refusal leaves an empty task and an idle dialog, so the user can correct the text and try
// again.
TEST(JoinDialog, BadInputsSetTheErrorAndStartNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"   \n ", "Paste a complete Velbrin invite."},
      {"velbrin:nonsense", "Live Share invite is invalid: "},
      {std::string(24833, 'x'), "Live Share invite or browser link is too long."},
  };
  for (const auto& [text, error] : cases) {
    // A fresh app for each case keeps the error of one input from passing as that of the next.
    Fixture f;
    f.send(OpenJoinDialog{});
    f.send(JoinInviteChanged{text});
    EXPECT_TRUE(f.send(SubmitJoinInvite{}).empty());
    ASSERT_TRUE(f.app.join_dialog->error.has_value());
    EXPECT_EQ(f.app.join_dialog->error->substr(0, error.size()), error);
    EXPECT_FALSE(f.app.join_dialog->connecting);
    // The next edit clears the error.
    f.send(JoinInviteChanged{"v"});
    EXPECT_FALSE(f.app.join_dialog->error.has_value());
  }
}

// The accepted invite is stored trimmed as the pending one, while the text in the input stays as
// typed, with its spaces and line break.
TEST(JoinDialog, AnAcceptedInviteStartsTheJoinOnTheBlockingPoolAndLocksTheInput) {
  Fixture f;
  f.send(OpenJoinDialog{});
  const std::string invite = invite_text("ws://127.0.0.1:9/ws");
  f.send(JoinInviteChanged{"  " + invite + "\n"});
  const runtime::Task task = f.send(SubmitJoinInvite{});
  ASSERT_EQ(task.items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(task.items.front()));
  EXPECT_TRUE(f.app.join_dialog->connecting);
  EXPECT_EQ(f.app.join_dialog->pending_invite.view(), invite);
  // An edit that arrives while connecting is ignored.
  f.send(JoinInviteChanged{"other"});
  EXPECT_EQ(f.app.join_dialog->invite_text, "  " + invite + "\n");
  // A second submit during the join starts no second job.
  EXPECT_TRUE(f.send(SubmitJoinInvite{}).empty());

  // In isolated mode even a good invite gives no task, so nothing is started.
  Fixture isolated;
  isolated.send(OpenJoinDialog{});
  isolated.send(JoinInviteChanged{invite});
  EXPECT_TRUE(isolated.send(SubmitJoinInvite{}, true).empty());
}

// The joined pane takes the kind its host published, so session lists name an agent by its kind.
TEST(JoinDialog, AJoinedPaneTakesTheHostsSessionKind) {
  // The host sends its kind as a caption. A caption that matches no known agent, such as
  // "Something else", becomes a plain shell without an agent.
  const struct {
    const char* caption;
    pane_table::SessionKind kind;
    std::optional<session::AgentKind> agent;
  } cases[] = {
      {"Codex", pane_table::SessionKind::Codex, session::AgentKind::Codex},
      {"Claude Code", pane_table::SessionKind::ClaudeCode, session::AgentKind::ClaudeCode},
      {"Shell", pane_table::SessionKind::Shell, std::nullopt},
      {"Something else", pane_table::SessionKind::Shell, std::nullopt},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.send(OpenJoinDialog{});
    f.send(JoinInviteChanged{invite_text("ws://127.0.0.1:9/ws")});
    f.send(SubmitJoinInvite{});
    // The handle and the share are put together by hand, in place of what the join job would have
    // brought back from a broker.
    share_engine::RelayHandle handle{share_engine::make_relay_command_queue(),
                                     share_state::make_relay_state({"api", c.caption, "host"}, {}),
                                     share_engine::make_file_transfer_state(), *relay::generate_share_id()};
    auto joined = std::make_shared<share_engine::JoinedShare>(
        handle, share_engine::make_relay_input_queue(), std::make_shared<relay_link::Wakeup>(),
        session::new_terminal(vt::make_locked_screen(80, 24)),
        share_state::JoinedSessionMetadata{"api", c.caption, "host", "/srv/api"});
    // The result has to carry the dialog's current generation; with another one it would be
    // dropped and no pane would appear.
    f.send(JoinResult{JoinedSession{joined}, f.app.join_dialog->generation});
    const std::vector<dock::PaneId> panes = f.app.panes.live_panes();
    ASSERT_EQ(panes.size(), 1u) << c.caption;
    const pane_table::PaneSession& session = *f.app.panes.find(panes.front());
    EXPECT_EQ(session.kind, c.kind) << c.caption;
    EXPECT_EQ(session.agent, c.agent) << c.caption;
    EXPECT_EQ(panes::session_picker_rows(f.app, f.app, std::nullopt).at(0).label,
              std::string(panes::session_kind_name(c.kind)) + " · Live Share relay")
        << c.caption;
  }
}

// Follows one dialog through a stale result, a real failure, a time-out and a late result.
TEST(JoinDialog, FailuresTimeOutsAndStaleResultsLeaveTheDialogIdle) {
  Fixture f;
  f.send(OpenJoinDialog{});
  f.send(JoinInviteChanged{invite_text("ws://127.0.0.1:9/ws")});
  f.send(SubmitJoinInvite{});
  const std::uint64_t generation = f.app.join_dialog->generation;
  // The generation is one too high, so the result is ignored and the join goes on.
  f.send(JoinResult{fail(std::string("stale")), generation + 1});
  EXPECT_TRUE(f.app.join_dialog->connecting);
  f.send(JoinResult{fail(std::string("room is closed")), generation});
  EXPECT_FALSE(f.app.join_dialog->connecting);
  EXPECT_EQ(f.app.join_dialog->error, "room is closed");
  // The pending invite is cleared after a failure, yet the typed text remains, which is why the
  // next submit works without entering it again.
  EXPECT_TRUE(f.app.join_dialog->pending_invite.empty());

  f.send(SubmitJoinInvite{});
  // The flag is copied before the time-out so that the test can still read it afterwards and see
  // that the running job was told to stop.
  const AbortFlag task = f.app.join_dialog->task;
  const auto started = *f.app.join_dialog->connect_started;
  // The limit is inclusive: 89999 ms is still in time, and 90 s exactly is too late.
  EXPECT_FALSE(join_timed_out(f.app, started + 89999ms));
  EXPECT_TRUE(join_timed_out(f.app, started + 90s));
  // Moving the start back 91 seconds puts the join past its limit at once, so the tick ends it
  // without a real wait.
  f.app.join_dialog->connect_started = started - 91s;
  f.send(JoinConnectTimeoutTick{});
  EXPECT_FALSE(f.app.join_dialog->connecting);
  EXPECT_TRUE(task->load());
  EXPECT_EQ(f.app.join_dialog->error,
            "Live Share did not finish connecting within 90 seconds. Check the server and try again.");
  // A result after the time-out is dropped.
  f.send(JoinResult{fail(std::string("late")), generation});
  EXPECT_NE(f.app.join_dialog->error, "late");

  f.send(CloseJoinDialog{});
  EXPECT_FALSE(f.app.join_dialog.has_value());
}

}  // namespace
}  // namespace velbrin::live_share
