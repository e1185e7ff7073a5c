// What a new user reads in the settings' fields: an unset present mode reads as its Auto choice,
// the note under the font family names the family that is missing, the arrows of the font
// drop-downs sit on the field's own ground rather than on a black square, and selected text in a
// field stays readable in a light theme.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::theme::BuiltinTheme;

// Places in the first window with the settings open. Searched for "present": the present mode's
// drop-down.
constexpr Rect kPresentChoice{970, 132, 200, 38};
// Searched for "family": what stands under the primary family's field, and inside the arrow
// panel at that field's right end.
constexpr Rect kFamilyNotes{820, 190, 350, 46};
constexpr Rect kFamilyArrow{1140, 143, 14, 12};

TEST(SettingsFieldsJourney, AnUnsetPresentModeReadsAsItsAutoChoice) {
  Journey journey;
  ASSERT_TRUE(open_settings_searching(journey, "present")) << "the settings did not open\n" << journey.log();
  std::string text;
  // The reader may take a bracket for a brace: the words are what counts.
  EXPECT_TRUE(comes_to_say(journey, kPresentChoice, {"Auto", "backend default)"}, text))
      << "the present mode's field reads: '" << text << "'";
  journey.shot("settings-present-mode");
}

TEST(SettingsFieldsJourney, TheFamilyNoteNamesTheStoredFamilyThatIsNotInstalled) {
  // No config.toml: the default family, which this machine does not have, stays stored.
  Journey journey;
  ASSERT_TRUE(open_settings_searching(journey, "family")) << "the settings did not open\n" << journey.log();
  std::string text;
  EXPECT_TRUE(comes_to_say(journey, kFamilyNotes, {"Drawn with JetBrains Mono"}, text))
      << "no note under the family field: '" << text << "'\n"
      << journey.log();
  EXPECT_TRUE(says(text, "Consolas (not installed)")) << "the note reads: '" << text << "'";
  journey.shot("settings-family-note");
}

TEST(SettingsFieldsJourney, TheFontDropDownArrowSitsOnTheFieldsGroundInALightTheme) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", "theme = \"light_plus\"\n"}}});
  ASSERT_TRUE(open_settings_searching(journey, "family")) << "the settings did not open\n" << journey.log();
  const Rgb ground =
      rgb_of(velbrin::theme::builtin_theme(BuiltinTheme::light_plus).color(ThemeSlot::bg_input));
  const int area = kFamilyArrow.width * kFamilyArrow.height;
  // The field is a real widget placed once the families are listed.
  EXPECT_TRUE(eventually(
      [&] { return count_near(journey.shot(), kFamilyArrow, ground.r, ground.g, ground.b, 12) > area / 2; },
      kHangDeadline))
      << "the arrow's panel is not the field's ground";
  const Shot shot = journey.settled_shot();
  journey.shot("settings-family-arrow");
  EXPECT_LT(count_near(shot, kFamilyArrow, 0, 0, 0, 40), area / 4) << "the arrow sits on a black square";
}

TEST(SettingsFieldsJourney, SelectedTextInAFieldKeepsItsColourInALightTheme) {
  Journey journey(JourneyOptions{.config_files = {{"config.toml", "theme = \"light_plus\"\n"}}});
  ASSERT_TRUE(open_settings_searching(journey, "theme")) << "the settings did not open\n" << journey.log();
  const Rgb text =
      rgb_of(velbrin::theme::builtin_theme(BuiltinTheme::light_plus).color(ThemeSlot::text_primary));
  ASSERT_TRUE(eventually(
      [&] { return count_near(journey.shot(), kSettingsSearchField, text.r, text.g, text.b, 30) > 20; },
      kHangDeadline))
      << "the typed search does not show";
  journey.chord({XK_Control_L, XK_a});
  const Rgb selection =
      rgb_of(velbrin::theme::builtin_theme(BuiltinTheme::light_plus).color(ThemeSlot::selection));
  EXPECT_TRUE(eventually(
      [&] {
        return count_near(journey.shot(), kSettingsSearchField, selection.r, selection.g, selection.b, 6) >
               150;
      },
      kHangDeadline))
      << "the search's text is not selected";
  const Shot shot = journey.settled_shot();
  journey.shot("settings-selected-search");
  EXPECT_GT(count_near(shot, kSettingsSearchField, text.r, text.g, text.b, 30), 20)
      << "the selected text is not drawn in the field's text colour";
}

}  // namespace
