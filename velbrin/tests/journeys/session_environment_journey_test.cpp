// A user opens a tab: the program in it finds in its environment that the pane draws 24-bit
// colour, as programs that pick their colours check.

#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

TEST(SessionEnvironmentJourney, TheTabsProgramIsToldThePaneDrawsTrueColour) {
  TempFolder scratch;
  const auto record = scratch.path() / "variables";
  const auto shell =
      write_program(scratch.path() / "telling-shell",
                    "#!/bin/sh\nprintf '%s|%s' \"$TERM\" \"$COLORTERM\" > '" + record.string() +
                        ".part'\nmv '" + record.string() + ".part' '" + record.string() + "'\nexec cat\n");
  // Whatever the program itself was started with.
  Journey journey(JourneyOptions{.shell = shell.string(), .environment = {{"COLORTERM", ""}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); })) << journey.log();
  EXPECT_EQ(file_bytes(record), "xterm-256color|truecolor");
}

}  // namespace
