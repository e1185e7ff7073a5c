// A window started with a config.toml the program cannot read: every setting stays at its
// default, the theme too.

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

}  // namespace
