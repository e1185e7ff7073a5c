// Two users on two machines: one shares a shell through a broker of their own, the other pastes
// the invite into the join dialog. The viewer's tab shows what the host's shell prints, what the
// viewer types runs in the host's shell, and when the host quits the room is closed, not left to
// wait for a host that will never come back.

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"
#include "testing/loopback_broker.h"

namespace {

using velbrin::journeys::ClipboardOwner;
using velbrin::testing_support::LoopbackBroker;

// Places in a window of the default size (1230×600 pixels at the default interface scale).
constexpr Rect kPaneArea{300, 60, 900, 480};
constexpr unsigned char kGreen[3] = {0, 200, 0};  // the block the host's shell prints

const std::string kLiveShareConfig = "[live_share]\nallow_insecure_loopback = true\n";

int green_pixels(Journey& journey) {
  return count_near(journey.shot(), kPaneArea, kGreen[0], kGreen[1], kGreen[2], 12);
}

TEST(LiveShareJoinJourney, AViewerJoinsFromThePastedInviteSeesTheHostsShellAndTypesIntoIt) {
  LoopbackBroker broker(VELBRIN_BROKER_PROGRAM);
  ASSERT_TRUE(broker.ready()) << broker.log();
  velbrin::testing_support::TempFolder scratch;
  const auto typed_by_viewer = scratch.path() / "typed-by-viewer";

  Journey host(JourneyOptions{.config_files = {{"config.toml", kLiveShareConfig}}});
  ASSERT_TRUE(host.shown());
  ASSERT_TRUE(host.open_tab([&] { return host.children_named("sh") > 0; }));
  host.type("printf '\\033[48;2;0;200;0m%40s\\033[0m\\n' ''\n");
  ASSERT_TRUE(eventually([&] { return green_pixels(host) > 5000; }, kHangDeadline)) << host.log();

  // Share through the broker: the pane's menu, "Share current session", another server.
  const auto desk = host.shot();
  host.click(700, 300, 3);
  // Below the pane, where only the menu draws: the pane's surface going away is not the menu.
  const auto menu = shown_at(host, desk, 790, 586);
  host.click(790, 570);
  const auto dialog = shown_at(host, menu, 600, 290);
  host.click(600, 290);
  const Rect server_field{268, 334, 690, 22};
  ASSERT_TRUE(
      eventually([&] { return count_changed(dialog, host.shot(), server_field) > 100; }, kHangDeadline));
  const auto empty_field = host.settled_shot();
  host.type(broker.ws_url());
  ASSERT_TRUE(
      eventually([&] { return count_changed(empty_field, host.shot(), server_field) > 100; }, kHangDeadline));
  host.settled_shot();
  host.click(900, 489);  // "Start sharing"
  std::optional<std::string> invite;
  ASSERT_TRUE(eventually(
      [&] {
        invite = selection_text(host.display(), XInternAtom(host.display(), "CLIPBOARD", False));
        return invite && invite->starts_with("velbrin://join?");
      },
      kHangDeadline))
      << "no invite was copied\n"
      << host.log() << "\n"
      << broker.log();

  // The viewer pastes the invite into the join dialog, opened from the command palette.
  Journey viewer(JourneyOptions{.config_files = {{"config.toml", kLiveShareConfig}}});
  ASSERT_TRUE(viewer.shown());
  const auto empty = viewer.settled_shot();
  viewer.chord({XK_Control_L, XK_Shift_L, XK_p});
  ASSERT_TRUE(eventually(
      [&] {
        return count_changed(empty, viewer.shot(), Rect{245, 99, 740, 20}) > 100;
      },
      kHangDeadline));
  viewer.type("Join Live Session");
  const auto palette = viewer.settled_shot();
  viewer.tap(XK_Return);
  // The card's heading takes the place of the palette's list.
  const Rect heading{214, 172, 400, 40};
  ASSERT_TRUE(eventually(
      [&] {
        const auto now = viewer.shot();
        return count_changed(palette, now, heading) > 300 && count_changed(empty, now, heading) > 300;
      },
      kHangDeadline))
      << "the join dialog was not drawn\n"
      << viewer.log();
  viewer.shot("join-dialog");
  ClipboardOwner copied(viewer.display_name(), *invite);
  ASSERT_TRUE(copied.owns());
  const auto dialog_shown = viewer.settled_shot();
  viewer.chord({XK_Control_L, XK_v});
  // The masked invite shows as a row of dots; then Enter joins.
  const Rect invite_field{214, 242, 746, 32};
  ASSERT_TRUE(eventually([&] { return count_changed(dialog_shown, viewer.shot(), invite_field) > 500; },
                         kHangDeadline))
      << "the invite was not pasted";
  viewer.settled_shot();
  viewer.tap(XK_Return);

  // The joined tab shows the host's screen, and what the host prints next.
  EXPECT_TRUE(eventually([&] { return green_pixels(viewer) > 5000; }, kHangDeadline))
      << "the joined pane does not show the host's shell\n"
      << viewer.log() << "\n"
      << broker.log();
  viewer.shot("joined");
  host.type("clear; printf '\\033[48;2;0;200;0m%80s\\033[0m\\n' ''\n");
  // The first block covers about 12,000 pixels; the new one, a whole row and more, twice that.
  EXPECT_TRUE(eventually([&] { return green_pixels(viewer) > 18000; }, kHangDeadline))
      << "the host's new output did not reach the viewer";

  // The viewer's keys run in the host's shell.
  viewer.type("echo typed > '" + typed_by_viewer.string() + "'\n");
  EXPECT_TRUE(eventually([&] { return file_bytes(typed_by_viewer) == "typed\n"; }, kHangDeadline))
      << "the viewer's keys did not reach the host\n"
      << viewer.log();
  viewer.shot("viewer-typed");
  host.shot("host-typed");

  // The host quits: its room is closed before its process is gone.
  host.program().terminate();
  EXPECT_TRUE(eventually(
      [&] {
        const std::string log = broker.log();
        return log.find("\"event\":\"room_closed\"") != std::string::npos &&
               log.find("\"reason\":\"host_stopped\"") != std::string::npos;
      },
      kHangDeadline))
      << broker.log();
  EXPECT_EQ(broker.log().find("\"event\":\"host_disconnected\""), std::string::npos) << broker.log();
}

}  // namespace
