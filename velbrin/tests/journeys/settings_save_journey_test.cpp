// A user changes the theme while config.toml is damaged: the theme changes for this run, and the
// settings say that the change could not be saved and holds until the program closes. A user
// types a new broker address over the old one: it is saved as typed.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::theme::BuiltinTheme;

constexpr std::string_view kDamaged = "[ui\nconfirm_on_close = false\n";

// Places in the first window with the settings open and searched for "theme".
constexpr int kThemeChoiceX = 527, kThemeChoiceY = 162, kLightPlusY = 211;
// Under the section's title, where the settings say what could not be saved.
constexpr Rect kFailureLine{360, 95, 800, 30};
// The broker's address field with the settings searched for "broker".
constexpr Rect kBrokerField{826, 139, 337, 23};

Rgb colour(BuiltinTheme theme, ThemeSlot slot) {
  return rgb_of(velbrin::theme::builtin_theme(theme).color(slot));
}

TEST(SettingsSaveJourney, AThemeChosenWhileConfigTomlIsDamagedHoldsForThisRunAndSaysSo) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", std::string(kDamaged)}}});
  ASSERT_TRUE(open_settings_searching(journey, "theme")) << "the settings did not open\n" << journey.log();
  const Shot dark = journey.settled_shot();
  journey.shot("settings-save-theme-found");

  // The theme list opens as a pop-up window of its own; the theme after Dark+ is Light+.
  const int popups = open_popups(journey.display());
  journey.click(kThemeChoiceX, kThemeChoiceY);
  ASSERT_TRUE(eventually([&] { return open_popups(journey.display()) > popups; }, kHangDeadline))
      << "no theme list";
  journey.settled_shot();
  journey.shot("settings-save-theme-list");
  journey.click(kThemeChoiceX, kLightPlusY);

  const Rgb light_base = colour(BuiltinTheme::light_plus, ThemeSlot::bg_elevated);
  const Rgb light_error = colour(BuiltinTheme::light_plus, ThemeSlot::error);
  const bool said = eventually(
      [&] {
        const Shot shot = journey.shot();
        return count_near(shot, kFailureLine, light_error.r, light_error.g, light_error.b, 30) > 40;
      },
      kHangDeadline);
  const Shot light = journey.settled_shot();
  journey.shot("settings-save-failure");
  EXPECT_TRUE(said) << "no failure is shown under the section's title\n" << journey.log();
  EXPECT_GT(
      count_near(light, Rect{0, 0, light.width, light.height}, light_base.r, light_base.g, light_base.b, 4),
      count_near(dark, Rect{0, 0, dark.width, dark.height}, light_base.r, light_base.g, light_base.b, 4) +
          10000)
      << "the light theme does not show";
  EXPECT_NE(journey.log().find("settings: write_field Theme failed"), std::string::npos) << journey.log();
  EXPECT_EQ(file_bytes(journey.config_folder() / "config.toml"), kDamaged) << "the file was changed";
}

// Each key sends the field's whole text, and "w" to "wss:/" are no address the field takes: they
// must stay in the field as typed, or the next key lands in the old address.
TEST(SettingsSaveJourney, AnAddressTypedOverTheBrokersOldOneIsSavedAsTyped) {
  Journey journey;
  ASSERT_TRUE(open_settings_searching(journey, "broker")) << "the settings did not open\n" << journey.log();
  journey.settled_shot();
  journey.click(kBrokerField.x + kBrokerField.width / 2, kBrokerField.y + kBrokerField.height / 2);
  journey.chord({XK_Control_L, XK_a});
  journey.type("wss:/");

  const Rgb error = colour(BuiltinTheme::dark_plus, ThemeSlot::error);
  const bool marked = eventually(
      [&] { return count_near(journey.shot(), kBrokerField, error.r, error.g, error.b, 30) > 100; },
      kHangDeadline);
  journey.shot("settings-save-half-typed-address");
  EXPECT_TRUE(marked) << "the half-typed address is not marked as one the field refuses";
  const std::filesystem::path toml = journey.config_folder() / "config.toml";
  EXPECT_EQ(file_bytes(toml).find("broker_url"), std::string::npos) << file_bytes(toml);

  journey.type("/relay.example.org/ws");
  EXPECT_TRUE(eventually(
      [&] {
        return file_bytes(toml).find("broker_url = \"wss://relay.example.org/ws\"") != std::string::npos;
      },
      kHangDeadline))
      << file_bytes(toml);
  journey.settled_shot();
  journey.shot("settings-save-typed-address");
  EXPECT_LT(count_near(journey.shot(), kBrokerField, error.r, error.g, error.b, 30), 20)
      << "the address the field took is still marked";
}

}  // namespace
