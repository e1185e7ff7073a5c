// A user prints long lines in bash, clears the screen and splits the pane beside (which halves its
// width), then closes the split again: the pane shows the new prompt at its top and nothing of the
// lines printed before the clear, however it was cleared. `clear` also empties the history: neither
// the wheel nor a smaller font brings the old lines back.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// bash with a prompt on a green ground, without start-up files, once it has said it started.
std::string prompting_bash(const std::filesystem::path& folder) {
  return write_program(
             folder / "prompting-bash",
             "#!/bin/sh\ntouch '" + (folder / "started").string() +
                 "'\nPS1='\\[\\033[42m\\]ready>\\[\\033[0m\\] ' exec /bin/bash --norc --noprofile -i\n")
      .string();
}

// Three lines of `seq -s ' ' 1 400` on a red ground: many rows each, the oldest in the history.
std::filesystem::path long_lines(const std::filesystem::path& folder) {
  return write_program(
      folder / "long-lines",
      "#!/bin/sh\nfor i in 1 2 3; do printf '\\033[41m%s\\033[0m\\n' \"$(seq -s ' ' 1 400)\"; "
      "done\n");
}

constexpr unsigned char kRed[] = {205, 49, 49};
constexpr unsigned char kGreen[] = {13, 188, 121};

// What a shot shows of the panes: the long lines' ground anywhere, the prompts' left and right of
// a line between the panes.
struct Screen {
  int red = 0;
  std::optional<Rect> left_prompt;
  int right_green = 0;
  friend std::ostream& operator<<(std::ostream& out, const Screen& s) {
    out << s.red << " red pixels, " << s.right_green << " green right of the first pane, its prompt ";
    if (!s.left_prompt) return out << "not found";
    const Rect& p = *s.left_prompt;
    return out << "at " << p.x << "," << p.y << " (" << p.width << "x" << p.height << ")";
  }
};

Screen screen_of(const Shot& shot, int between) {
  const auto green = [&](int x, int y) {
    const unsigned char* at = shot.at(x, y);
    for (int i = 0; i < 3; ++i)
      if (std::abs(at[i] - kGreen[i]) > 12) return false;
    return true;
  };
  return Screen{
      count_near(shot, Rect{0, 0, shot.width, shot.height}, kRed[0], kRed[1], kRed[2], 12),
      bounding_box(shot.width, shot.height, [&](int x, int y) { return x < between && green(x, y); }),
      count_near(shot, Rect{between, 0, shot.width - between, shot.height}, kGreen[0], kGreen[1], kGreen[2],
                 12)};
}

TEST(ClearThenSplitJourney, TheClearedPaneShowsOnlyItsPromptWhenNarrowedAndWidenedAgain) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = prompting_bash(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      << journey.log();
  const int whole = journey.shot().width;
  Screen seen;
  const auto shows = [&](int between, const std::function<bool(const Screen&)>& wanted) {
    return eventually(
        [&] {
          seen = screen_of(journey.shot(), between);
          return wanted(seen);
        },
        kHangDeadline);
  };
  ASSERT_TRUE(shows(whole, [](const Screen& s) { return s.left_prompt.has_value(); }))
      << seen << journey.log();

  journey.type(long_lines(scratch.path()).string() + "\n");
  ASSERT_TRUE(shows(whole, [](const Screen& s) { return s.red > 20000; })) << seen;
  journey.type("clear\n");
  ASSERT_TRUE(shows(whole, [](const Screen& s) { return s.red == 0 && s.left_prompt; })) << seen;
  journey.settled_shot();
  const Rect top = *screen_of(journey.shot(), whole).left_prompt;
  // A quarter of the way across the pane, whose left edge is the prompt's: right of the prompt,
  // left of where a split beside starts.
  const int between = top.x + (whole - top.x) / 4;

  const struct {
    const char* step;
    std::vector<KeySym> chord;
    bool split;
  } steps[] = {
      {"split-beside", {XK_Control_L, XK_backslash}, true},
      {"split-closed", {XK_Control_L, XK_Shift_L, XK_w}, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    journey.chord(step.chord);
    // The new pane's prompt comes after the first pane has its new size.
    ASSERT_TRUE(shows(between, [&](const Screen& s) { return (s.right_green > 0) == step.split; }))
        << seen << "\n"
        << journey.log();
    EXPECT_TRUE(shows(between, [&](const Screen& s) { return s.red == 0 && s.left_prompt == top; }))
        << seen << ", the prompt was at " << top.x << "," << top.y;
    journey.shot(std::string("clear-then-split-") + step.step);
  }
}

TEST(ClearThenSplitJourney, ClearEmptiesTheHistorySoNeitherTheWheelNorAZoomOutBringsItBack) {
  TempFolder scratch;
  Journey journey(JourneyOptions{.shell = prompting_bash(scratch.path())});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(scratch.path() / "started"); }))
      << journey.log();
  const int whole = journey.shot().width;
  Screen seen;
  const auto shows = [&](const std::function<bool(const Screen&)>& wanted) {
    return eventually(
        [&] {
          seen = screen_of(journey.shot(), whole);
          return wanted(seen);
        },
        kHangDeadline);
  };
  ASSERT_TRUE(shows([](const Screen& s) { return s.left_prompt.has_value(); })) << seen << journey.log();
  // Three times as many long lines as the other journey prints: more than the screen holds, so
  // the oldest rows are in the history when `clear` runs.
  const auto printer = long_lines(scratch.path()).string();
  journey.type(printer + "; " + printer + "; " + printer + "\n");
  ASSERT_TRUE(shows([](const Screen& s) { return s.red > 20000; })) << seen;
  journey.type("clear\n");
  ASSERT_TRUE(shows([](const Screen& s) { return s.red == 0 && s.left_prompt; })) << seen;
  const Rect prompt = *seen.left_prompt;
  const auto wheel_back = [&] {
    journey.move_pointer(prompt.x + 200, prompt.y + 200);
    for (int turn = 0; turn < 20; ++turn) {
      journey.button(4, true);
      journey.button(4, false);
    }
    return journey.idle();
  };

  // The wheel over the pane has no history to go back into.
  ASSERT_TRUE(wheel_back()) << journey.log();
  EXPECT_EQ(screen_of(journey.shot("clear-then-wheel"), whole).red, 0) << "the wheel found the old lines";

  // A smaller font gives the pane more rows and columns: the re-wrap finds nothing to pull down.
  for (int step = 0; step < 3; ++step) journey.chord({XK_Control_L, XK_minus});
  ASSERT_TRUE(shows([&](const Screen& s) { return s.left_prompt && s.left_prompt->height < prompt.height; }))
      << seen;
  ASSERT_TRUE(journey.idle()) << journey.log();
  EXPECT_EQ(screen_of(journey.shot(), whole).red, 0) << "the zoom-out brought the old lines back";
  ASSERT_TRUE(wheel_back()) << journey.log();
  EXPECT_EQ(screen_of(journey.shot("clear-then-zoom-out"), whole).red, 0) << "the wheel found the old lines";
}

}  // namespace
