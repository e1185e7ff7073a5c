// A user's agent session ends at once and its tab stays, its status bar under the screen; the
// user opens a tab after it, looks at the ended one and comes back: the new tab's program keeps
// the grid its pane is drawn at all along, never the shorter one above the ended tab's bar.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/agent_project.h"
#include "support/colour_band.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::band_of;
using velbrin::journeys::one_solid_row;

constexpr int kStatusBarHeight = 24;
// The middles of the first two tabs of the one tab group, right of the Projects panel.
constexpr int kFirstTabX = kViewStripWidth + 377, kSecondTabX = kViewStripWidth + 547, kTabY = 50;

// A stand-in for the agent that counts its starts and ends at once.
std::string ending_agent(const std::filesystem::path& counter) {
  return "#!/bin/sh\necho $(($(cat '" + counter.string() + "' 2>/dev/null || echo 0) + 1)) > '" +
         counter.string() + "'\nexit 3\n";
}

// Typed into the new tab's shell: each size its terminal takes goes on a line of `sizes`, and the
// screen's last row is painted across every column.
std::string size_watch(const std::filesystem::path& sizes) {
  return "last=; while :; do s=$(stty size); if [ \"$s\" != \"$last\" ]; then last=$s; echo \"$s\" >> '" +
         sizes.string() +
         "'; set -- $s; printf '\\033[2J\\033[%d;1H\\033[48;2;255;0;255m%*s\\033[0m\\033[H' $1 $2 ''; fi; "
         "sleep 0.1; done\n";
}

TEST(TabAfterExitedJourney, ATabAfterAnEndedOneKeepsTheGridItIsDrawnAt) {
  TempFolder scratch;
  const std::filesystem::path sizes = scratch.path() / "sizes";
  velbrin::journeys::AgentProject project("demo", "demo", ending_agent);
  Journey& journey = project.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(project.launch_claude());
  ASSERT_TRUE(eventually([&] { return journey.log().find("holding exited session") != std::string::npos; },
                         kHangDeadline))
      << journey.log();

  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();
  journey.settled_shot();
  journey.type(size_watch(sizes));
  ASSERT_TRUE(eventually([&] { return !tty_sizes_in(sizes).empty(); }, kHangDeadline)) << journey.log();
  const TtySize first = tty_sizes_in(sizes).front();

  // The ended tab, shown with its status bar, then the new one again.
  const auto show_tab = [&](int x) {
    const Shot before = journey.settled_shot();
    journey.click(x, kTabY);
    // The clicked tab takes the active tab's fill.
    eventually(
        [&] {
          return count_changed(before, journey.shot(), Rect{kFirstTabX - 80, kTabY - 14, 400, 28}) > 500;
        },
        kHangDeadline);
    journey.settled_shot();
  };
  show_tab(kFirstTabX);
  journey.shot("tab-after-exited-ended");
  show_tab(kSecondTabX);

  const std::optional<Rect> window = journey.geometry();
  ASSERT_TRUE(window);
  velbrin::journeys::Band band;
  const bool painted = eventually(
      [&] {
        band = band_of(journey.shot(), 255, 0, 255);
        return one_solid_row(band, tty_sizes_in(sizes).back().columns);
      },
      kHangDeadline);
  journey.shot("tab-after-exited-new");
  const std::vector<TtySize> taken = tty_sizes_in(sizes);
  EXPECT_EQ(taken, std::vector<TtySize>{first})
      << "the new tab's program was told " << taken.size() << " sizes";
  ASSERT_TRUE(painted) << "the last row of " << taken.back() << " is not drawn as one row";
  const int cell_width = band.width() / first.columns;
  const int below = window->height - kStatusBarHeight - (band.bottom + 1);
  const int beside = window->width - (band.right + 1);
  EXPECT_TRUE(below >= 0 && below <= band.height() + 12)
      << below << " pixels between the last row of " << first << " and the status bar";
  EXPECT_TRUE(beside >= 0 && beside <= cell_width + 16) << beside << " pixels right of the last column";
}

}  // namespace
