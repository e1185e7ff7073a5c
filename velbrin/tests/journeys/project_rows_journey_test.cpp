// A project row of the Projects panel whose folder's path is longer than the row is wide: the
// path keeps to one line left of the row's buttons, cut in its middle so that its last folder
// still shows.

#include <gtest/gtest.h>

#include <string>

#include "support/journey_names.h"

namespace {

constexpr std::string_view kLongPath =
    "/home/dev/work/clients/northwind/archive/2026/velbrin-migration/sources";

// The row's name and the line under it, left of its buttons.
constexpr Rect kNameAndPath{kViewStripWidth + 28, 178, 145, 42};

TEST(ProjectRowsJourney, ALongPathKeepsToItsLineLeftOfTheButtonsAndShowsItsLastFolder) {
  Journey journey(
      JourneyOptions{.config_files = {{"projects.toml", one_project_toml("p", "Long", kLongPath)}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  // Under the name, in the row's two lines, the path's end: a path that wraps shows only its start
  // there. The reader takes a slash for a letter now and then: words only.
  std::string said;
  EXPECT_TRUE(velbrin::journeys::comes_to_say(journey, kNameAndPath, {"Long", "sources"}, said))
      << "the row read: " << said;
  journey.shot("project_row_long_path");
}

}  // namespace
