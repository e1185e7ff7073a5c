// A number typed into the settings that its field refuses says beside the field what the field
// takes, and Escape from that field closes the settings as it does from any other.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::theme::BuiltinTheme;

// With the settings searched for "poll interval": the live-status poll interval's number field
// and, left of it on its line, where the row says what the field takes.
constexpr Rect kPollField{1019, 140, 144, 22};
constexpr Rect kBesideField{700, 138, 312, 26};

TEST(SettingsNumberJourney, ARefusedNumberSaysWhyBesideItsFieldAndEscapeStillCloses) {
  Journey journey;
  ASSERT_TRUE(journey.shown()) << journey.log();
  const Shot closed = journey.settled_shot();
  ASSERT_TRUE(open_settings_searching(journey, "poll interval")) << "the settings did not open\n"
                                                                 << journey.log();
  journey.settled_shot();
  journey.shot("settings-number-found");
  journey.click(kPollField.x + kPollField.width / 2, kPollField.y + kPollField.height / 2);
  journey.chord({XK_Control_L, XK_a});
  journey.type("500");
  const Rgb error = rgb_of(velbrin::theme::builtin_theme(BuiltinTheme::dark_plus).color(ThemeSlot::error));
  EXPECT_TRUE(
      eventually([&] { return count_near(journey.shot(), kBesideField, error.r, error.g, error.b, 40) > 40; },
                 kHangDeadline))
      << "nothing is said beside the refused number\n"
      << journey.log();
  journey.shot("settings-number-refused");

  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually([&] { return count_changed(closed, journey.shot(), kSettingsSearchField) < 20; },
                         kHangDeadline))
      << "the settings stayed open after one Escape";
  journey.shot("settings-number-escaped");
  EXPECT_EQ(file_bytes(journey.config_folder() / "config.toml").find("remote_status_secs"), std::string::npos)
      << "the refused number was saved";
}

}  // namespace
