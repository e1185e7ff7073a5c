// A new user opens a tab and types: the program in the pane receives exactly the keys pressed.

#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

TEST(TypingJourney, PrintableKeysEnterAndBackspaceReachTheProgramAsTyped) {
  velbrin::testing_support::TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));

  journey.type("ls -A\n");
  journey.tap(XK_BackSpace);
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "ls -A\r\x7f"; }))
      << escaped(file_bytes(record)) << "\n"
      << journey.log();
}

// The window is a GL surface from the start: the first pane does not make it anew, so keys typed
// as soon as the pane's program runs are not lost on the way.
TEST(TypingJourney, KeysTypedAsSoonAsTheFirstTabsProgramRunsReachIt) {
  velbrin::testing_support::TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  const std::optional<Window> before = journey.window();

  journey.chord({XK_Control_L, XK_Shift_L, XK_t});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(record); }, kHangDeadline));
  journey.type("typed ahead");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "typed ahead"; }, kHangDeadline))
      << escaped(file_bytes(record)) << "\n"
      << journey.log();
  EXPECT_EQ(journey.window(), before) << "the window was made anew";
}

}  // namespace
