// A user opens the Agent Dock's launcher ("+ New ▾"), thinks better of it and clicks into the
// terminal beside it: the launcher closes and what the user types next reaches the pane's program.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

// A point of the first tab's pane, right of the launcher, in the first window at its default size.
constexpr int kPaneX = 800, kPaneY = 400;

TEST(LauncherPanePressJourney, AClickIntoThePaneClosesTheLauncherAndTheKeysReachThePane) {
  velbrin::testing_support::TempFolder scratch;
  const auto record = scratch.path() / "received";
  Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));

  const std::optional<Shot> dock = from_launcher(journey, kPaneX, kPaneY);
  ASSERT_TRUE(dock) << "the launcher did not open\n" << journey.log();
  EXPECT_TRUE(
      eventually([&] { return count_changed(*dock, journey.shot(), kLauncherRows) < 50; }, kHangDeadline))
      << "the launcher stayed open over the dock";
  journey.shot("launcher-after-pane-press");
  journey.type("after");
  EXPECT_TRUE(eventually([&] { return file_bytes(record) == "after"; }, kHangDeadline))
      << "the pane's program received '" << escaped(file_bytes(record)) << "'\n"
      << journey.log();
}

}  // namespace
