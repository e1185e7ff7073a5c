// Sharing a file printed in a terminal (Ctrl+Shift+click on its path): the desktop's mail portal
// gets the file attached, or, with no desktop service answering, the file's folder is opened; the
// status bar says what happened.

#include <gtest/gtest.h>

#include <fstream>

#include "support/journey_names.h"
#include "testing/session_bus_stand_in.h"

namespace {

namespace fs = std::filesystem;
using velbrin::testing_support::PrivateSessionBus;
using velbrin::testing_support::RecordingBusService;

// The path is printed on this background, which nothing else in the window has.
constexpr Rgb kBand{0, 0, 96};

// Introspection data for the one portal method the test needs: a string and an options dictionary
// go in, an object path comes out.
constexpr char kMailPortal[] =
    "<node><interface name='org.freedesktop.portal.Email'><method name='ComposeEmail'>"
    "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/>"
    "</method></interface></node>";

// Measured from the shot's own height, so the strip stays at the bottom edge whatever size the
// window has.
Rect status_area(const Shot& shot) { return Rect{0, shot.height - 24, shot.width, 24}; }

// Sends a press or a release alone, so a modifier can stay down across a click; the flush pushes
// the request out of Xlib's buffer at once.
void key(Journey& journey, KeySym symbol, bool down) {
  XTestFakeKeyEvent(journey.display(), XKeysymToKeycode(journey.display(), symbol), down ? True : False, 0);
  XFlush(journey.display());
}

// Prints the file's path in a shell tab, Ctrl+Shift+clicks it, and waits until the status bar
// shows a text it did not show before.
::testing::AssertionResult share_printed_path(Journey& journey, const fs::path& file) {
  if (auto shown = journey.shown(); !shown) return shown;
  if (auto opened = journey.open_tab([&] { return journey.children_named("sh") == 1; }); !opened)
    return opened;
  // The escape's background 0;0;96 must equal kBand, which is how the path is found in the
  // picture. The path goes to the shell unquoted, so it must hold no spaces.
  journey.type("clear; printf '\\033[48;2;0;0;96m%s\\033[0m\\n' " + file.string() + "\n");
  std::optional<Rect> band;
  const bool printed = eventually(
      [&] {
        const Shot now = journey.shot();
        band = bounding_box(now.width, now.height, [&](int x, int y) { return pixel(now, x, y) == kBand; });
        return band && band->width > 100;
      },
      kHangDeadline);
  if (!printed) return ::testing::AssertionFailure() << "the path was not printed:\n" << journey.log();
  // Taken only after the path is printed, so that a later change in the status bar comes from the
  // click and not from the typing.
  const Shot before = journey.settled_shot(status_area);
  // Both modifiers are held around the click, and nothing returns before their release, so neither
  // stays pressed for later input.
  key(journey, XK_Control_L, true);
  key(journey, XK_Shift_L, true);
  journey.click(band->x + band->width / 3, band->y + band->height / 2);
  key(journey, XK_Shift_L, false);
  key(journey, XK_Control_L, false);
  const bool told = eventually(
      [&] {
        const Shot now = journey.shot("share");
        // Pixels are compared place by place, so a shot of another width does not count.
        return now.width == before.width && count_changed(before, now, status_area(now)) > 100;
      },
      kHangDeadline);
  if (!told) return ::testing::AssertionFailure() << "the status bar did not change:\n" << journey.log();
  return ::testing::AssertionSuccess();
}

TEST(ShareJourney, ThePathClickedWithCtrlShiftReachesTheMailPortalAsAnAttachment) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.running());
  // The portal is on the bus before the journey starts with that bus's address in its environment.
  RecordingBusService portal(bus.address(), "org.freedesktop.portal.Desktop",
                             "/org/freedesktop/portal/desktop", kMailPortal);
  ASSERT_TRUE(portal.ready());
  TempFolder files;
  const fs::path file = files.path() / "report.txt";
  std::ofstream(file) << "quarterly numbers\n";

  Journey journey(JourneyOptions{.environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}});
  ASSERT_TRUE(share_printed_path(journey, file));
  ASSERT_TRUE(eventually([&] { return !portal.calls().empty(); }, kHangDeadline)) << journey.log();
  const auto calls = portal.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "ComposeEmail");
  EXPECT_TRUE(calls[0].arguments.starts_with("('x11:")) << calls[0].arguments;
  // The handle is only an index into the descriptors sent with the message, so the file behind it
  // is checked separately below.
  EXPECT_NE(calls[0].arguments.find("'attachment_fds': <[handle 0]>"), std::string::npos)
      << calls[0].arguments;
  EXPECT_EQ(calls[0].files, std::vector<fs::path>{file});
}

TEST(ShareJourney, WithNoDesktopServiceTheFilesFolderIsOpened) {
  PrivateSessionBus bus;  // a bus where nothing answers
  ASSERT_TRUE(bus.running());
  TempFolder files;
  const fs::path file = files.path() / "report.txt";
  std::ofstream(file) << "quarterly numbers\n";
  fs::create_directories(files.path() / "bin");
  const fs::path opened = files.path() / "opened";
  // Stands in for the desktop's opener: it appends each argument on a line of its own. Its folder
  // comes first in PATH, ahead of any installed xdg-open.
  write_program(files.path() / "bin" / "xdg-open",
                "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");

  Journey journey(
      JourneyOptions{.environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                     {"PATH", (files.path() / "bin").string() + ":/usr/bin:/bin"}}});
  ASSERT_TRUE(share_printed_path(journey, file));
  ASSERT_TRUE(eventually([&] { return !file_bytes(opened).empty(); }, kHangDeadline)) << journey.log();
  // The whole record is compared: for a folder /tmp/a it must be "/tmp/a" and one newline, so the
  // file's own path or a second recorded argument fails.
  EXPECT_EQ(file_bytes(opened), files.path().string() + "\n");
}

}  // namespace
