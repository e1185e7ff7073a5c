// A user presses the interface scale's "+" while config.toml cannot be written: the window grows
// all the same, and the status bar says the change holds only until Velbrin closes.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

namespace fs = std::filesystem;

// Places in the main window at 100 %: the scale's "+" in the status bar once no notice stands
// before it, the bar's left part where the scale and a notice show (as high as the bar grows),
// the part of it a notice alone covers, and the window's name in the title bar.
constexpr int kPlusX = 316, kPlusY = 585;
constexpr Rect kStatusArea{0, 562, 900, 38};
constexpr Rect kNoticeOnly{400, 574, 500, 24};
constexpr Rect kWindowName{30, 2, 70, 30};

// The box of the pixels of `area` brighter than `level`: what its text covers.
std::optional<Rect> text_box(const Shot& shot, Rect area, int level) {
  return bounding_box(shot.width, shot.height, [&](int x, int y) {
    if (x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height) return false;
    const Rgb at = pixel(shot, x, y);
    return at.r + at.g + at.b > 3 * level;
  });
}

TEST(InterfaceScaleJourney, APlusWhileConfigTomlCannotBeWrittenStillScalesAndSaysItWillNotLast) {
  JourneyOptions options;
  // A folder where config.toml belongs: no user, root included, can save the file there.
  options.before_start = [](const fs::path& home) {
    fs::create_directories(home / "config" / "velbrin" / "config.toml");
  };
  Journey journey(std::move(options));
  ASSERT_TRUE(journey.shown()) << journey.log();
  // The start says config.toml was not loaded; once that notice has gone, the scale stands
  // after the counts.
  ASSERT_TRUE(
      eventually([&] { return text_box(journey.shot(), kNoticeOnly, 90).has_value(); }, kHangDeadline))
      << "the start does not say config.toml was not loaded\n"
      << journey.log();
  ASSERT_TRUE(eventually([&] { return !text_box(journey.shot(), kNoticeOnly, 90); }, kHangDeadline))
      << "the notice of the start stays\n"
      << journey.log();
  const Shot before = journey.settled_shot();
  journey.shot("interface-scale-before");
  const std::optional<Rect> name_before = text_box(before, kWindowName, 150);
  ASSERT_TRUE(name_before) << "no window name in the title bar";

  journey.click(kPlusX, kPlusY);
  std::string read;
  EXPECT_TRUE(comes_to_say(journey, kStatusArea,
                           {"110%", "Could not save interface scale", "holds until Velbrin closes"}, read))
      << "the notice reads: " << read << "\n"
      << journey.log();
  const Shot after = journey.settled_shot();
  journey.shot("interface-scale-unsaved");

  const std::optional<Rect> name_after = text_box(after, kWindowName, 150);
  ASSERT_TRUE(name_after);
  EXPECT_GT(name_after->width, name_before->width + 2) << "the interface did not grow";
  EXPECT_GT(name_after->height, name_before->height) << "the interface did not grow";
}

}  // namespace
