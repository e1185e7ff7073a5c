// A user shrinks the window while a full-screen program runs: every picture on the way shows the
// program's screen, never an empty pane, on the native surface and on the portable renderer; once
// shrunk, the pane is drawn to its new size, the program's screen reaching its new edges and no
// further.

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/filling_program.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::filling_program;
using velbrin::journeys::kCornerColour;
using velbrin::journeys::kFillColour;

// The filling program's journey on `path`, its files in `folder`.
JourneyOptions filling_journey(const RenderPath& path, const std::filesystem::path& folder) {
  return JourneyOptions{.shell = filling_program(folder, true),
                        .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}}};
}

// Where the program's screen shows once it fills most of the pane in a new tab; none when it does
// not by the hang deadline.
std::optional<Rect> program_screen(Journey& journey, const std::filesystem::path& folder) {
  if (!journey.shown() || !journey.open_tab([&] { return std::filesystem::exists(folder / "painted"); }))
    return std::nullopt;
  std::optional<Rect> filled;
  if (!eventually(
          [&] {
            filled = bounds_of(journey.shot(), kFillColour);
            return filled && filled->width > 400 && filled->height > 300;
          },
          kHangDeadline))
    return std::nullopt;
  return filled;
}

TEST(ShrinkingWindowJourney, EveryPictureWhileTheWindowShrinksShowsTheProgramsScreen) {
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    TempFolder scratch;
    Journey journey(filling_journey(path, scratch.path()));
    const std::optional<Rect> filled = program_screen(journey, scratch.path());
    ASSERT_TRUE(filled) << "the program's screen does not show\n" << journey.log();
    // The pane's top left part stays inside the pane however far the window shrinks here.
    const Rect probe{filled->x + 4, filled->y + 4, 240, 160};
    const std::optional<Window> window = journey.window();
    const std::optional<Rect> start = journey.geometry();
    ASSERT_TRUE(window && start);

    int shots = 0;
    int blank = 0;
    for (int step = 1; step <= 6; ++step) {
      XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width - step * 50),
                    static_cast<unsigned>(start->height - step * 30));
      XSync(journey.display(), False);
      // Only the probe, as fast as it comes for a while after each step: a picture that shows
      // for one frame is caught.
      const auto until = std::chrono::steady_clock::now() + 400ms;
      while (std::chrono::steady_clock::now() < until) {
        const Shot now = velbrin::test_support::grab(journey.display(), *window, probe.x, probe.y,
                                                     probe.width, probe.height);
        if (now.width == 0) continue;
        ++shots;
        const int filled_pixels =
            count_near(now, {0, 0, now.width, now.height}, kFillColour.r, kFillColour.g, kFillColour.b);
        if (filled_pixels < now.width * now.height * 9 / 10) ++blank;
      }
    }
    journey.shot("shrinking-window-" + std::string(path.name));
    EXPECT_GT(shots, 60);
    EXPECT_EQ(blank, 0) << blank << " of " << shots
                        << " pictures did not show the program's screen in the pane"
                        << "\n"
                        << journey.log();
  }
}

// The share of `area` in the program's colour.
double filled_share(const Shot& shot, const Rect& area) {
  const int filled = count_near(shot, area, kFillColour.r, kFillColour.g, kFillColour.b);
  return static_cast<double>(filled) / std::max(1, area.width * area.height);
}

TEST(ShrinkingWindowJourney, TheShrunkWindowsPaneIsDrawnToItsNewEdges) {
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    TempFolder scratch;
    const std::filesystem::path painted = scratch.path() / "painted";
    Journey journey(filling_journey(path, scratch.path()));
    std::optional<Rect> filled = program_screen(journey, scratch.path());
    ASSERT_TRUE(filled) << "the program's screen does not show\n" << journey.log();
    // The screen shown is whole cells of the size the program last filled.
    TtySize first;
    ASSERT_TRUE(eventually(
        [&] {
          const std::vector<TtySize> sizes = tty_sizes_in(painted);
          filled = bounds_of(journey.shot(), kFillColour);
          if (sizes.empty() || !filled) return false;
          first = sizes.back();
          return first.columns > 0 && first.rows > 0 && filled->width % first.columns == 0 &&
                 filled->height % first.rows == 0;
        },
        kHangDeadline))
        << (filled ? *filled : Rect{}) << " is not the program's " << first << " cells";
    const int cell_width = filled->width / first.columns, cell_height = filled->height / first.rows;
    const std::optional<Window> window = journey.window();
    const std::optional<Rect> start = journey.geometry();
    ASSERT_TRUE(window && start);
    // What lies right of and below the pane keeps its size; the pane takes what the window loses.
    const int right_margin = start->width - (filled->x + filled->width);
    const int bottom_margin = start->height - (filled->y + filled->height);
    constexpr int kNarrower = 160, kShorter = 120;
    XResizeWindow(journey.display(), *window, static_cast<unsigned>(start->width - kNarrower),
                  static_cast<unsigned>(start->height - kShorter));
    XSync(journey.display(), False);
    const int right = start->width - kNarrower - right_margin;
    const int bottom = start->height - kShorter - bottom_margin;
    // The part of a cell the grid leaves over at the pane's edges differs by less than a cell
    // between the two sizes.
    const auto within_a_cell = [](int edge, int expected, int cell) {
      return std::abs(edge - expected) < cell;
    };
    // The picture spans the program's new grid; the portable renderer also paints the part of a
    // cell beside the grid.
    const auto spans = [](int filled_length, int cells, int cell) {
      return filled_length >= cells * cell && filled_length < (cells + 1) * cell;
    };
    TtySize now;
    const bool drawn = eventually(
        [&] {
          const std::vector<TtySize> painted_sizes = tty_sizes_in(painted);
          if (painted_sizes.empty() || painted_sizes.back() == first) return false;
          now = painted_sizes.back();
          const Shot shot = journey.shot();
          filled = bounds_of(shot, kFillColour);
          if (!filled || shot.width != start->width - kNarrower) return false;
          const int filled_right = filled->x + filled->width, filled_bottom = filled->y + filled->height;
          if (!within_a_cell(filled_right, right, cell_width) ||
              !within_a_cell(filled_bottom, bottom, cell_height) ||
              !spans(filled->width, now.columns, cell_width) || !spans(filled->height, now.rows, cell_height))
            return false;
          // The new grid's last cell shows where that grid ends: a picture of the old grid cut at
          // the pane's edges has none.
          const std::optional<Rect> corner = bounds_of(shot, kCornerColour);
          if (!corner || corner->x != filled->x + (now.columns - 1) * cell_width ||
              corner->y != filled->y + (now.rows - 1) * cell_height)
            return false;
          // No blank band along the new edges: the picture was drawn for the new size.
          return filled_share(shot, {filled_right - 4, filled->y, 4, filled->height}) > 0.9 &&
                 filled_share(shot, {filled->x, filled_bottom - 4, filled->width, 4}) > 0.9;
        },
        kHangDeadline);
    journey.shot("shrunk-window-" + std::string(path.name));
    EXPECT_TRUE(drawn) << "the program's screen fills " << (filled ? *filled : Rect{}) << " for its " << now
                       << " cells of " << cell_width << "x" << cell_height << ", the pane ends at " << right
                       << "," << bottom << "\n"
                       << journey.log();
  }
}

}  // namespace
