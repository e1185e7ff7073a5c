// A flood of output ends with its last lines on screen, with nothing more from the program: the
// frames drawn while it streamed leave none of it behind, on the native surface and on the
// portable renderer alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// Each prompt starts with two cells of this colour; the flood's last line is a run of the other.
constexpr Rgb kPromptMark{0, 200, 0};
constexpr Rgb kLastLineMark{200, 0, 200};

void write_shell_start(const std::filesystem::path& home) {
  const std::string prompt = "PS1='\\[\\033[48;2;0;200;0m\\]  \\[\\033[0m\\] '\n";
  std::ofstream(home / ".bashrc") << prompt;
  std::ofstream(home / ".bash_profile") << prompt;
}

struct Path {
  const char* name;
  const char* native_switch;  // VELBRIN_NATIVE_TERMINAL; empty: the default
};

TEST(FloodEndJourney, TheLastLinesOfAFloodShowOnceItEnds) {
  const std::vector<Path> paths = {{"native surface", ""}, {"portable renderer", "0"}};
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    Journey journey(JourneyOptions{.shell = "/bin/bash",
                                   .before_start = write_shell_start,
                                   .environment = {{"VELBRIN_NATIVE_TERMINAL", path.native_switch}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return bounds_of(journey.shot(), kPromptMark).has_value(); }));

    // Some megabytes of numbers, then the marked line and the next prompt under it.
    const std::filesystem::path printed = journey.home() / "printed";
    journey.type("clear; seq 1 600000; printf '\\033[48;2;200;0;200m      \\033[0m\\n'; : > " +
                 printed.string() + "\n");
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(printed); }, kHangDeadline)) << journey.log();
    ASSERT_TRUE(journey.idle()) << journey.log();

    std::optional<Rect> last_line;
    std::optional<Rect> prompt;
    const bool shown = eventually(
        [&] {
          const Shot shot = journey.shot();
          last_line = bounds_of(shot, kLastLineMark);
          prompt = bounds_of(shot, kPromptMark);
          return last_line && prompt && prompt->y > last_line->y;
        },
        kHangDeadline);
    journey.shot(std::string("flood-end-") + path.name);
    EXPECT_TRUE(shown) << (!last_line ? "the flood's last line is not on screen"
                                      : "no prompt shows under the flood's last line")
                       << "\n"
                       << journey.log();
  }
}

}  // namespace
