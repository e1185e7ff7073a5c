// A user starts the program with a saved workbench: each restored pane's program starts at the
// size its pane is drawn at, so it is never told a size that a moment later changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/journey_names.h"

namespace {

// Every line of the file, as `stty size` wrote them ("rows columns").
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::istringstream text(file_bytes(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

struct Case {
  const char* name;
  std::string center;
  // Points of the window, one in each restored pane, as fractions of its width and height.
  std::vector<std::pair<int, int>> panes_at_percent;
};

TEST(RestoreSizeJourney, ARestoredPanesProgramStartsAtTheSizeItsPaneSettlesAt) {
  const Case cases[] = {
      {"one pane", "(tabs active=0 t:\"measured\")", {{60, 50}}},
      {"two panes side by side",
       "(split row (1.0000 (tabs active=0 t:\"measured\")) (1.0000 (tabs active=0 t:\"measured\")))",
       {{43, 50}, {85, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder scratch;
    const std::filesystem::path firsts = scratch.path() / "firsts";
    // The profile's program notes the size its pty started with, then is a shell.
    const std::filesystem::path program = scratch.path() / "measured";
    write_program(program, "#!/bin/sh\nstty size >> '" + firsts.string() + "'\nexec /bin/sh\n");
    Journey journey(JourneyOptions{
        .config_files = {
            {"profiles.toml",
             "[[profile]]\nid = \"measured\"\nname = \"measured\"\n[profile.shell]\nprogram = \"" +
                 program.string() + "\"\n"},
            {"workbench.sexpr",
             "version 4\nside_panel_mode auto\nside_panel_px 250\ncenter " + c.center + "\n"}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(
        eventually([&] { return lines_of(firsts).size() == c.panes_at_percent.size(); }, kHangDeadline))
        << journey.log();
    journey.settled_shot();

    std::vector<std::string> measured;
    for (std::size_t pane = 0; pane < c.panes_at_percent.size(); ++pane) {
      const std::optional<Rect> window = journey.geometry();
      ASSERT_TRUE(window);
      const auto [x, y] = c.panes_at_percent[pane];
      journey.click(window->width * x / 100, window->height * y / 100);
      const std::filesystem::path now = scratch.path() / ("settled-" + std::to_string(pane));
      journey.type("stty size > " + now.string() + ".part && mv " + now.string() + ".part " + now.string() +
                   "\n");
      ASSERT_TRUE(eventually([&] { return lines_of(now).size() == 1; }, kHangDeadline)) << journey.log();
      measured.push_back(lines_of(now)[0]);
    }
    journey.settled_shot();
    journey.shot(std::string("restore-size-") + std::to_string(c.panes_at_percent.size()));
    std::vector<std::string> first = lines_of(firsts);
    std::ranges::sort(first);
    std::ranges::sort(measured);
    EXPECT_EQ(first, measured)
        << "the programs started at the first sizes, their panes settled at the others";
  }
}

}  // namespace
