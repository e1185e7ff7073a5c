// A user works in a program that asked for focus reports, as editors do to reload files and agent
// prompts do to show their cursor: the program hears ESC [ O when the keyboard goes to another
// window or to the command palette, and ESC [ I when it comes back to the pane.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"

namespace {

// A plain window of another client, in the screen's corner away from the main window's title.
struct OtherWindow {
  Display* display;
  Window window;
  explicit OtherWindow(Display* d)
      : display(d), window(XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, 0, 0)) {
    XMapWindow(display, window);
    XSync(display, False);
  }
  ~OtherWindow() {
    XDestroyWindow(display, window);
    XSync(display, False);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  bool viewable() {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
  }
  void take_keyboard() {
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
  }
};

TEST(FocusReportsJourney, TheProgramHearsTheKeyboardLeaveAndComeBack) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::painting_shell(
                                     scratch.path() / "focus-shell", "printf '\\033[?1004h'\n", record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  // Whatever the window's first moments told the program, it has the keyboard once a key arrives.
  journey.type("a");
  ASSERT_TRUE(eventually([&] { return file_bytes(record).ends_with("a"); }, kHangDeadline)) << journey.log();
  ASSERT_TRUE(journey.idle()) << journey.log();
  std::string expected = file_bytes(record);
  const auto hears = [&](std::string_view more) {
    expected += more;
    return eventually([&] { return file_bytes(record) == expected; }, kHangDeadline);
  };

  // Without a window manager the window has the keyboard once it is clicked (keys typed at it
  // before reach it through the pointer alone).
  const Rect pane{500, 400, 1, 1};
  journey.click(pane.x, pane.y);
  ASSERT_TRUE(hears("\x1b[I")) << "the click gave the window the keyboard: " << escaped(file_bytes(record))
                               << "\n"
                               << journey.log();

  OtherWindow other(journey.display());
  ASSERT_TRUE(eventually([&] { return other.viewable(); }, kHangDeadline));
  other.take_keyboard();
  EXPECT_TRUE(hears("\x1b[O")) << "another window took the keyboard: " << escaped(file_bytes(record));
  journey.click(pane.x, pane.y);
  EXPECT_TRUE(hears("\x1b[I")) << "a click brought it back: " << escaped(file_bytes(record));
  journey.type("b");
  EXPECT_TRUE(hears("b")) << escaped(file_bytes(record)) << "\n" << journey.log();

  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  EXPECT_TRUE(hears("\x1b[O")) << "the palette took the keyboard: " << escaped(file_bytes(record));
  journey.shot("focus-reports-palette");
  journey.chord({XK_Escape});
  EXPECT_TRUE(hears("\x1b[I")) << "the palette closed: " << escaped(file_bytes(record));
  journey.type("c");
  EXPECT_TRUE(hears("c")) << escaped(file_bytes(record));
}

TEST(FocusReportsJourney, AProgramThatDidNotAskHearsNothing) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  journey.click(500, 400);
  ASSERT_TRUE(journey.idle()) << journey.log();
  OtherWindow other(journey.display());
  ASSERT_TRUE(eventually([&] { return other.viewable(); }, kHangDeadline));
  other.take_keyboard();
  ASSERT_TRUE(journey.idle()) << journey.log();
  journey.click(500, 400);
  ASSERT_TRUE(journey.idle()) << journey.log();
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  ASSERT_TRUE(journey.idle()) << journey.log();
  journey.chord({XK_Escape});
  journey.type("x");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "x"; }, kHangDeadline))
      << escaped(file_bytes(record));
}

}  // namespace
