// A window started with a config.toml the program cannot read: every setting stays at its
// default, the theme too, and the bar's counts beside the long notice it gives are whole or left
// out, never cut.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::theme::BuiltinTheme;

// Not TOML: the theme line it holds is not read either.
constexpr std::string_view kDamaged = "theme = \"light_plus\"\n[ui\nconfirm_on_close = false\n";

Rgb colour(BuiltinTheme theme, ThemeSlot slot) {
  return rgb_of(velbrin::theme::builtin_theme(theme).color(slot));
}

TEST(StatusBarJourney, AnUnreadableConfigTomlLeavesTheDefaultTheme) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", std::string(kDamaged)}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  const Shot with_notice = journey.settled_shot();
  journey.shot("status-bar-unreadable-config");
  const Rect whole{0, 0, with_notice.width, with_notice.height};
  const Rgb dark = colour(BuiltinTheme::dark_plus, ThemeSlot::bg_base);
  const Rgb light = colour(BuiltinTheme::light_plus, ThemeSlot::bg_base);
  EXPECT_GT(count_near(with_notice, whole, dark.r, dark.g, dark.b, 2), 10000) << "not the default theme";
  EXPECT_LT(count_near(with_notice, whole, light.r, light.g, light.b, 2), 1000) << "the file's theme applied";
}

Rect bar_of(const Shot& shot) { return Rect{0, shot.height - 22, shot.width, 20}; }

TEST(StatusBarJourney, TheCountsBesideALongNoticeAreWholeOrLeftOut) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", std::string(kDamaged)}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  const Shot with_notice = journey.settled_shot();
  journey.shot("status-bar-counts-beside-notice");
  Shot without = with_notice;
  ASSERT_TRUE(eventually(
      [&] {
        without = journey.shot();
        return count_changed(with_notice, without, bar_of(without)) > 100;
      },
      kHangDeadline))
      << "no notice came and went";
  without = journey.settled_shot();
  // The notice starts at the first column where the bar differs from the bar without it: where a
  // count of that bar starts, after the gap before it, and not inside a count cut short there.
  const Rect bar = bar_of(without);
  const std::optional<Rect> changed = bounding_box(without.width, without.height, [&](int x, int y) {
    return y >= bar.y && y < bar.y + bar.height && pixel(without, x, y) != pixel(with_notice, x, y);
  });
  ASSERT_TRUE(changed);
  ASSERT_GT(changed->x, 40) << "no count is left beside the notice";
  const Rgb ground = pixel(without, bar.width - 300, bar.y + bar.height / 2);
  const Rect before_notice{changed->x - 3, bar.y, 3, bar.height};
  EXPECT_EQ(count_near(without, before_notice, ground.r, ground.g, ground.b, 8),
            before_notice.width * before_notice.height)
      << "the notice starts " << changed->x << " px in, inside a count";
}

}  // namespace
