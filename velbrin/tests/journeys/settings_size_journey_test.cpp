// A user changes the terminal font size in the settings with the mouse: the program in the pane
// learns its new grid at once, while the settings are still open.

#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

using Size = velbrin::journeys::TtySize;

std::optional<Size> latest(const std::filesystem::path& file) {
  const std::vector<Size> sizes = velbrin::journeys::tty_sizes_in(file);
  if (sizes.empty()) return std::nullopt;
  return sizes.back();
}

// A bash program that writes `stty size` when it starts and each time its terminal is resized.
std::string size_keeping_shell(const std::filesystem::path& folder, const std::filesystem::path& out) {
  return write_program(folder / "size-keeping-shell", "#!/bin/bash\ntrap 'stty size >> \"" + out.string() +
                                                          "\"' WINCH\nstty size >> '" + out.string() +
                                                          "'\nwhile :; do sleep 60 & wait $!; done\n")
      .string();
}

// Places in the first window with the settings open and searched for "size".
constexpr Rect kSearchField{68, 66, 250, 20};
constexpr int kPlusX = 1149, kMinusX = 1042, kSizeRowY = 150;

TEST(SettingsSizeJourney, ClickingTheFontSizeSteppersResizesThePaneAtOnce) {
  TempFolder scratch;
  const auto sizes = scratch.path() / "sizes";
  Journey journey(JourneyOptions{.shell = size_keeping_shell(scratch.path(), sizes)});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return latest(sizes).has_value(); }));
  // The pane settles at its size before the font changes.
  journey.settled_shot();
  const Size start = *latest(sizes);

  const auto before = journey.shot();
  journey.chord({XK_Control_L, XK_comma});
  ASSERT_TRUE(
      eventually([&] { return count_changed(before, journey.shot(), kSearchField) > 100; }, kHangDeadline))
      << "the settings did not open\n"
      << journey.log();
  journey.type("size");
  journey.settled_shot();
  journey.shot("settings-size-found");

  for (int step = 0; step < 6; ++step) {
    journey.click(kPlusX, kSizeRowY);
    ASSERT_TRUE(journey.idle()) << journey.log();
  }
  std::optional<Size> larger;
  EXPECT_TRUE(eventually(
      [&] {
        larger = latest(sizes);
        return larger && larger->columns < start.columns;
      },
      kHangDeadline))
      << "after six clicks on + the program still has " << *latest(sizes) << ", from " << start;
  journey.shot("settings-size-larger");
  EXPECT_LE(larger->rows, start.rows);

  for (int step = 0; step < 6; ++step) {
    journey.click(kMinusX, kSizeRowY);
    ASSERT_TRUE(journey.idle()) << journey.log();
  }
  EXPECT_TRUE(eventually([&] { return latest(sizes) == start; }, kHangDeadline))
      << "after six clicks on − the program has " << *latest(sizes) << ", not " << start;
}

}  // namespace
