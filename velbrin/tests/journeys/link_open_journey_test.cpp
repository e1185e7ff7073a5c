// A folder path clicked in a pane goes to the desktop's opener, and the status bar tells what the
// opener answered: a refusal is not reported as an opened folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// Exactly this background colour marks the path to click.
constexpr unsigned char kMarkRed = 0, kMarkGreen = 200, kMarkBlue = 0;

Rect status_area(const Shot& shot) { return Rect{0, shot.height - 24, shot.width, 24}; }

std::optional<Rect> mark_of(const Shot& shot) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    const unsigned char* pixel = shot.at(x, y);
    return pixel[0] == kMarkRed && pixel[1] == kMarkGreen && pixel[2] == kMarkBlue;
  });
}

// The width of what changed in the status bar between two shots; 0 when nothing did.
int changed_width(const Shot& before, const Shot& after) {
  if (before.width != after.width || before.height != after.height) return 0;
  const Rect bar = status_area(after);
  const std::optional<Rect> box = bounding_box(after.width, after.height, [&](int x, int y) {
    return y >= bar.y && !std::equal(before.at(x, y), before.at(x, y) + 3, after.at(x, y));
  });
  return box ? box->width : 0;
}

// Clicks the marked folder path in a pane whose desktop opener ends with `exit_code`; the width
// of the notice the status bar then shows.
int notice_width_after_opener_exits_with(int exit_code) {
  TempFolder scratch;
  std::filesystem::create_directories(scratch.path() / "bin");
  const auto given = scratch.path() / "given";
  write_program(scratch.path() / "bin" / "xdg-open",
                "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + given.string() +
                    "'\necho 'xdg-open: no method available' >&2\nexit " + std::to_string(exit_code) + "\n");
  const auto started = scratch.path() / "started";
  const std::string shell =
      write_program(scratch.path() / "path-shell",
                    "#!/bin/sh\nprintf '\\033[48;2;0;200;0m/usr/share/doc\\033[0m\\r\\n'\n"
                    "touch '" +
                        started.string() + "'\nstty raw -echo\nexec cat > /dev/null\n")
          .string();
  Journey journey(JourneyOptions{
      .shell = shell, .environment = {{"PATH", (scratch.path() / "bin").string() + ":/usr/bin:/bin"}}});
  EXPECT_TRUE(journey.shown());
  EXPECT_TRUE(journey.open_tab([&] { return std::filesystem::exists(started); }));
  std::optional<Rect> mark;
  EXPECT_TRUE(eventually([&] { return (mark = mark_of(journey.shot())).has_value(); }, kHangDeadline))
      << journey.log();
  if (!mark) return 0;
  const Shot before = journey.settled_shot(status_area);
  journey.click(mark->x + mark->width / 2, mark->y + mark->height / 2);
  EXPECT_TRUE(eventually([&] { return file_bytes(given) == "file:///usr/share/doc\n"; }, kHangDeadline))
      << "the opener was given the folder\n"
      << journey.log();
  int width = 0;
  EXPECT_TRUE(eventually([&] { return (width = changed_width(before, journey.shot())) > 0; }, kHangDeadline))
      << "a notice shows\n"
      << journey.log();
  // Once it stops growing.
  EXPECT_TRUE(eventually(
      [&] {
        const int now = changed_width(before, journey.settled_shot(status_area));
        return std::exchange(width, now) == now;
      },
      kHangDeadline));
  journey.shot(exit_code == 0 ? "link-open-taken" : "link-open-refused");
  return width;
}

TEST(LinkOpenJourney, AFolderTheOpenerRefusesIsNotReportedAsOpened) {
  // "opened doc" when the opener takes it; a refusal, "open failed: " and the whole address, is 24
  // characters longer. The notice pushes the same controls right in both, so only the texts differ.
  const int taken = notice_width_after_opener_exits_with(0);
  const int refused = notice_width_after_opener_exits_with(3);
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, taken + 24 * 4) << "taken " << taken << " px, refused " << refused << " px";
}

}  // namespace
