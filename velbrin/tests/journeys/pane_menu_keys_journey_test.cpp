// A user right-clicks a pane and, with its menu open, types letters, arrows, Enter and the split
// chord: none of them reaches the program and nothing splits. Escape closes the menu, and the
// next letter is the first thing the program receives. On the native surface and the portable
// renderer alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/journey_names.h"

namespace {

void keys_wait_for_the_menu(const RenderPath& path) {
  TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = recording_shell(scratch.path(), record),
                                 .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));
  ASSERT_EQ(journey.children_named("cat"), 1) << journey.log();
  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);

  // The menu opens down and right of the click, over the pane.
  const int x = window->width / 2, y = window->height / 3;
  const Rect under_menu{x + 4, y + 4, 100, 60};
  const Shot before = journey.settled_shot([&](const Shot&) { return under_menu; });
  journey.click(x, y, 3);
  ASSERT_TRUE(drawn_in(journey, before, under_menu, 3000));

  journey.type("zq");
  journey.tap(XK_Down);
  journey.tap(XK_Down);
  journey.tap(XK_Return);
  journey.chord({XK_Control_L, XK_backslash});
  ASSERT_TRUE(journey.idle()) << journey.log();
  EXPECT_TRUE(drawn_in(journey, before, under_menu, 3000)) << "the menu closed on a key other than Escape";

  journey.tap(XK_Escape);
  ASSERT_TRUE(gone_from(journey, before, under_menu, 300));
  journey.type("k");
  ASSERT_TRUE(eventually([&] { return !file_bytes(record).empty(); }, kHangDeadline)) << journey.log();
  ASSERT_TRUE(journey.idle()) << journey.log();
  EXPECT_EQ(file_bytes(record), "k") << "the program received \"" << escaped(file_bytes(record)) << "\"";
  EXPECT_EQ(journey.children_named("cat"), 1) << "the pane was split";
}

TEST(PaneMenuKeysJourney, KeysWhileThePanesMenuIsOpenReachNothingAndEscapeClosesIt) {
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    keys_wait_for_the_menu(path);
  }
}

}  // namespace
