// The status bar of a window started with a config.toml the program cannot read: every setting
// stays at its default, the theme too, and the bar shows its counts whole beside the notice.

#include <gtest/gtest.h>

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

Rect bar_of(const Shot& shot) { return Rect{0, shot.height - 24, shot.width, 24}; }

// Where the counts stand at the bar's left end ("0 tabs · 0 running · 0 idle · 0 error").
Rect counts_of(const Shot& shot) { return Rect{0, shot.height - 22, 215, 20}; }

TEST(StatusBarJourney, AnUnreadableConfigTomlLeavesTheDefaultThemeAndTheCountsWholeBesideItsNotice) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", std::string(kDamaged)}}});
  ASSERT_TRUE(journey.shown()) << journey.log();
  const Shot with_notice = journey.settled_shot();
  journey.shot("status-bar-unreadable-config");
  const Rect whole{0, 0, with_notice.width, with_notice.height};
  const Rgb dark = colour(BuiltinTheme::dark_plus, ThemeSlot::bg_base);
  const Rgb light = colour(BuiltinTheme::light_plus, ThemeSlot::bg_base);
  EXPECT_GT(count_near(with_notice, whole, dark.r, dark.g, dark.b, 2), 10000) << "not the default theme";
  EXPECT_LT(count_near(with_notice, whole, light.r, light.g, light.b, 2), 1000) << "the file's theme applied";

  // Once the notice has gone (the scale control after it moves left), the counts are drawn as
  // they were beside it: it cut none of them.
  const Rect after_counts{230, with_notice.height - 22, 700, 20};
  Shot without = with_notice;
  ASSERT_TRUE(eventually(
      [&] {
        without = journey.shot();
        return count_changed(with_notice, without, after_counts) > 100;
      },
      kHangDeadline))
      << "no notice came and went";
  without = journey.settled_shot();
  journey.shot("status-bar-counts-and-build");
  EXPECT_EQ(count_changed(with_notice, without, counts_of(without)), 0) << "the notice cut the counts";
}

}  // namespace
