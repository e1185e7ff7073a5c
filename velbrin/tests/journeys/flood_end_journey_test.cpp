// A flood of output ends with its last lines on screen, with nothing more from the program: the
// frames drawn while it streamed leave none of it behind, on the native surface and on the
// portable renderer alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

// The flood's last line is a run of this colour, unlike the prompt's mark.
constexpr Rgb kLastLineMark{200, 0, 200};

TEST(FloodEndJourney, TheLastLinesOfAFloodShowOnceItEnds) {
  for (const RenderPath& path : kRenderPaths) {
    SCOPED_TRACE(path.name);
    Journey journey(marked_prompt_options(path));
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(open_marked_tab(journey));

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
