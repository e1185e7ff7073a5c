// The join dialog's card as an element tree.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/message_printer.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "element/probe.h"
#include "live_share/join_dialog_view.h"
#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"
#include "theme/builtin_themes.h"
#include "ui_text/interface_language.h"

namespace velbrin::live_share {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// Holds the trees it has shown so that a probe's elements outlive the call that made them; growing
// a deque does not move the older ones. The current time is passed in for the card's list of
// recent sessions.
struct Card {
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show(const JoinDialog& dialog) {
    roots.push_back(
        live_share_join_dialog(dialog, theme::default_theme_colors(), ui_text::current_file_time()));
    return Probe<runtime::AppMessage>(roots.back(), {1000, 800});
  }
};

// Whitespace alone does not count as an invite, so both the button and the input stay silent until
// some other character is present.
TEST(JoinDialogView, JoinIsOfferedOnlyForANonBlankInviteAndTheInputIsMasked) {
  Card card;
  JoinDialog dialog;
  for (const char* text : {"", "  \n "}) {
    dialog.invite_text = text;
    Probe<runtime::AppMessage> probe = card.show(dialog);
    EXPECT_EQ(probe.press(probe.find_text("Join").front()), Messages{});
    EXPECT_EQ(probe.submit(probe.find_id("velbrin-live-share-invite-input").value()), Messages{});
  }
  dialog.invite_text = " velbrin://join?x ";
  Probe<runtime::AppMessage> probe = card.show(dialog);
  const std::uint32_t input = probe.find_id("velbrin-live-share-invite-input").value();
  // The invite lets its holder join a session, so the input hides what is typed or pasted.
  EXPECT_TRUE(std::get<element::TextInputProps>(probe.element(input).node.props).secure);
  EXPECT_EQ(probe.press(probe.find_pressable("Join").value()), Messages{SubmitJoinInvite{}});
  EXPECT_EQ(probe.submit(input), Messages{SubmitJoinInvite{}});
  EXPECT_EQ(probe.input(input, "abc"), Messages{JoinInviteChanged{"abc"}});
  EXPECT_FALSE(probe.find_text("No recent live sessions").empty());
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), Messages{CloseJoinDialog{}});
}

// Close is the one action checked here that still sends its message during a join; the button and
// the input send nothing.
TEST(JoinDialogView, ConnectingLocksTheInputAndAnErrorIsShown) {
  Card card;
  JoinDialog dialog;
  dialog.invite_text = "velbrin://join?x";
  dialog.connecting = true;
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_EQ(probe.press(probe.find_text("Connecting...").front()), Messages{});
  EXPECT_EQ(probe.input(probe.find_id("velbrin-live-share-invite-input").value(), "x"), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), Messages{CloseJoinDialog{}});

  // Clearing the connecting state and setting an error on the same dialog must bring up the
  // heading together with the message.
  dialog.connecting = false;
  dialog.error = "Paste a complete Velbrin invite.";
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("COULDN'T JOIN SESSION").empty());
  EXPECT_FALSE(probe.find_text("Paste a complete Velbrin invite.").empty());
}

}  // namespace
namespace {

// The room id is repeated in the title, so rows made with different ids differ in their text and
// in the messages their buttons send.
RecentShareRow row(std::string room, RecentShareStatus status) {
  stores::RecentLiveShare record;
  record.room_id = room;
  record.title = "Session " + room;
  record.project_path = "/src/app";
  record.host_label = "devbox";
  record.broker_host = "relay.example.org";
  return {std::move(status), std::move(record)};
}

// The three rows cover an available, an unavailable and an undetermined session, in that order,
// and the indexes below count on it.
TEST(JoinDialogView, RecentSessionsOfferTheirActionsByStatus) {
  Card card;
  JoinDialog dialog;
  using S = RecentShareState;
  dialog.rows = {row("a", {S::Available, {}}), row("b", {S::Unavailable, "Saved invite is missing"}),
                 row("c", {S::Undetermined, std::string(40, 'w')})};
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("devbox \u00B7 /src/app").empty());
  EXPECT_FALSE(probe.find_text("Available now").empty());
  // A long reason is cut to fit the row: of its 40 characters 35 remain, followed by an ellipsis.
  EXPECT_FALSE(probe.find_text(std::string(35, 'w') + "\u2026").empty());
  const auto reconnect = probe.find_text("Reconnect");
  // Three rows give two Reconnect labels because the undetermined row says "Try anyway" instead.
  // Index 0 is therefore row a and index 1 is row b, whose label is shown but does nothing.
  ASSERT_EQ(reconnect.size(), 2u);
  EXPECT_EQ(probe.press(reconnect[0]), Messages{JoinSavedInvite{"a"}});
  EXPECT_EQ(probe.press(reconnect[1]), Messages{});  // unavailable
  EXPECT_EQ(probe.press(probe.find_text("Try anyway").front()), Messages{JoinSavedInvite{"c"}});
  // Forget appears on the unavailable row too, so a session that cannot be joined any more can
  // still be removed from the list.
  EXPECT_EQ(probe.press(probe.find_text("Forget")[1]), Messages{ForgetSavedInvite{"b"}});
  EXPECT_EQ(probe.press(probe.find_pressable("\u21BB Refresh").value()), Messages{RecheckSavedInvites{}});

  // While a recent session is being joined everything but Close waits; Join keeps its label.
  dialog.rows[0].status = {S::Joining, {}};
  dialog.connecting = true;
  // The room being joined is recorded, which sets this join apart from one started with the typed
  // invite, where the main button would read "Connecting...".
  dialog.joining_room = "a";
  dialog.invite_text = "velbrin://join?x";
  probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("Join").empty());
  // Row c is not the one being joined, but its action waits as well, so a second join cannot be
  // started from the list.
  EXPECT_EQ(probe.press(probe.find_text("Try anyway").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_text("Forget")[1]), Messages{});
  EXPECT_EQ(probe.input(probe.find_id("velbrin-live-share-invite-input").value(), "x"), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Close").value()), Messages{CloseJoinDialog{}});
}

// A status that carries its own reason shows it in the interface's language, as the fixed
// statuses are.
TEST(JoinDialogView, AStatusReasonIsShownInTheInterfaceLanguage) {
  Card card;
  JoinDialog dialog;
  using S = RecentShareState;
  dialog.rows = {row("a", {S::Undetermined, "Could not verify availability"})};
  // The language is shared by the whole process, so it is changed just for building the card.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::Chinese);
  Probe<runtime::AppMessage> probe = card.show(dialog);
  // English is restored before the check, so a failed expectation cannot leave Chinese set for the
  // tests that follow. The probe already holds the translated text.
  ui_text::set_active_interface_language(settings::InterfaceLanguage::English);
  EXPECT_EQ(probe.find_text("无法验证可用性").size(), 1u);
}

// The note under the dialog says where saved invites are kept: the credential store, or only
// this program's memory when no credential store answers.
TEST(JoinDialogView, TheSavedInvitesNoteNamesTheStoreTheyAreKeptIn) {
  struct Case {
    const char* name;
    secrets::SharedSecretStore store;
    const char* note;
  };
  // The two kinds of store give different notes, so a user can tell whether saved invites will
  // outlast the program.
  const std::vector<Case> cases = {
      {"keyring", std::make_shared<secrets::KeyringSecretStore>(),
       "Saved invites are protected by your operating-system credential store."},
      {"memory", std::make_shared<secrets::MemorySecretStore>(),
       "No credential store answers: saved invites are kept only until Velbrin closes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App app;
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    // The store has to be in place before the dialog is opened. The card is given the dialog and
    // not the app, so the choice of note must reach it through the dialog's own state.
    app.secret_store = c.store;
    (void)app::app_update(app, OpenJoinDialog{}, {.isolated = true});
    ASSERT_TRUE(app.join_dialog);
    Card card;
    Probe<runtime::AppMessage> probe = card.show(*app.join_dialog);
    // Exactly one match is wanted, so the note is neither missing nor drawn twice.
    EXPECT_EQ(probe.find_text(c.note).size(), 1u);
  }
}

}  // namespace
}  // namespace velbrin::live_share
