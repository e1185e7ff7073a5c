// The share dialog's card as an element tree: what it shows in each state and which messages
// its controls send.

#include <gtest/gtest.h>

#include <deque>

#include "../../support/message_printer.h"
#include "app/dialog_layers.h"
#include "app/message_families.h"
#include "app/window_bookkeeping.h"
#include "element/probe.h"
#include "live_share/share_dialog_view.h"
#include "theme/builtin_themes.h"
#include "ui_text/labels.h"

namespace velbrin::live_share {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

struct Card {
  std::deque<runtime::AppElement> roots;
  Probe<runtime::AppMessage> show(const ShareDialog& dialog) {
    roots.push_back(live_share_share_dialog(dialog, theme::default_theme_colors()));
    return Probe<runtime::AppMessage>(roots.back(), {1000, 800});
  }
};

ShareDialog without_saved_server() {
  ShareDialog dialog;
  dialog.label = "velbrin";
  dialog.use_other_server = true;
  return dialog;
}

ShareDialog with_saved_server() {
  ShareDialog dialog;
  dialog.label = "velbrin";
  dialog.servers = {{"Configured server", "wss://relay.example.org/ws"}};
  dialog.selected_server = dialog.servers.front();
  return dialog;
}

TEST(ShareDialogView, WithoutASavedServerTheUrlMustBeTypedBeforeStartIsOffered) {
  Card card;
  ShareDialog dialog = without_saved_server();
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("No default server saved in Settings").empty());
  EXPECT_EQ(probe.press(probe.find_text("Default server").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_text("Start sharing").front()), Messages{});
  const std::uint32_t input = probe.find_id("velbrin-live-share-server-input").value();
  EXPECT_EQ(probe.input(input, "wss://a.example/ws"), Messages{ShareServerUrlChanged{"wss://a.example/ws"}});
  EXPECT_EQ(probe.submit(input), Messages{});

  for (const char* blank : {"", "   "}) {
    dialog.custom_url = blank;
    EXPECT_FALSE(share_start_enabled(dialog)) << '"' << blank << '"';
  }
  dialog.custom_url = " wss://a.example/ws ";
  probe = card.show(dialog);
  EXPECT_EQ(probe.press(probe.find_pressable("Start sharing").value()), Messages{ShareConnect{}});
  EXPECT_EQ(probe.submit(probe.find_id("velbrin-live-share-server-input").value()), Messages{ShareConnect{}});
}

TEST(ShareDialogView, TheSavedServerIsShownAndTheModesSwitch) {
  Card card;
  Probe<runtime::AppMessage> probe = card.show(with_saved_server());
  EXPECT_FALSE(probe.find_text("wss://relay.example.org/ws").empty());
  EXPECT_FALSE(probe.find_text("SERVER FROM SETTINGS").empty());
  EXPECT_FALSE(probe.find_id("velbrin-live-share-server-input").has_value());
  EXPECT_EQ(probe.press(probe.find_pressable("Use another server").value()),
            Messages{ShareUseAnotherServerToggled{true}});
  EXPECT_EQ(probe.press(probe.find_pressable("Default server").value()),
            Messages{ShareUseAnotherServerToggled{false}});
  EXPECT_EQ(probe.press(probe.find_pressable("Cancel").value()), Messages{CancelShareDialog{}});
}

TEST(ShareDialogView, ConnectingLocksTheChoicesAndOffersToCancelTheConnection) {
  Card card;
  ShareDialog dialog = without_saved_server();
  dialog.custom_url = "wss://a.example/ws";
  dialog.connecting = true;
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("CONNECTING SECURELY").empty());
  EXPECT_EQ(probe.press(probe.find_text("Connecting\u2026").front()), Messages{});
  EXPECT_EQ(probe.press(probe.find_text("Use another server").front()), Messages{});
  EXPECT_EQ(probe.input(probe.find_id("velbrin-live-share-server-input").value(), "x"), Messages{});
  EXPECT_EQ(probe.press(probe.find_pressable("Cancel connection").value()), Messages{CancelShareDialog{}});
}

TEST(ShareDialogView, AnErrorIsShownWithTryAgainAndALongLabelIsCut) {
  Card card;
  ShareDialog dialog = with_saved_server();
  dialog.error = "broker refused the room";
  dialog.label = std::string(80, 'x');
  Probe<runtime::AppMessage> probe = card.show(dialog);
  EXPECT_FALSE(probe.find_text("COULDN'T START SHARING").empty());
  EXPECT_FALSE(probe.find_text("broker refused the room").empty());
  EXPECT_EQ(probe.press(probe.find_pressable("Try again").value()), Messages{ShareConnect{}});
  EXPECT_TRUE(probe.find_text(dialog.label).empty());
  EXPECT_FALSE(probe.find_text(ui_text::truncate_with_ellipsis(dialog.label, 72)).empty());
}

TEST(ShareDialogView, TheDialogLiesOnlyOverTheWindowItWasOpenedFor) {
  app::App app;
  const runtime::WindowId first{1};
  const runtime::WindowId second{2};
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, first, runtime::WindowKind::Main});
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, second, runtime::WindowKind::Detached});
  app.share_dialog = with_saved_server();
  app.share_dialog->window = second;
  EXPECT_EQ(app::open_dialog_layers(app, first), std::vector<app::DialogLayer>{});
  EXPECT_EQ(app::open_dialog_layers(app, second),
            std::vector<app::DialogLayer>{app::DialogLayer::ShareDialog});
}

}  // namespace
}  // namespace velbrin::live_share
