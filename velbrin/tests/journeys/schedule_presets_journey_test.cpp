// A user schedules input for an agent and types the delay instead of pressing a preset: the
// preset chip of the typed number of minutes is drawn as chosen, however the number is typed.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/agent_project.h"
#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// A stand-in agent that counts its starts and waits for input.
std::string waiting_agent(const std::filesystem::path& counter) {
  return "#!/bin/sh\necho $(($(cat '" + counter.string() + "' 2>/dev/null || echo 0) + 1)) > '" +
         counter.string() + "'\nexec cat > /dev/null\n";
}

// The editor's form, scrolled to its "When" step: the delay presets "10 min", "30 min" and
// "1 hour", and the delay field below them, in the card centred in the window.
constexpr std::array<Rect, 3> kDelayChips{{{274, 336, 56, 36}, {340, 336, 55, 36}, {405, 336, 53, 36}}};
constexpr int kFormX = 616, kFormY = 350;
constexpr int kDelayFieldX = 311, kDelayFieldY = 400;

// A chosen chip has its label and its frame in the accent colour; the others have none of it.
const Rgb kAccent = rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::accent));

// The delay chips drawn as chosen, by their place in the row.
std::vector<int> chosen_chips(const Shot& shot) {
  std::vector<int> chosen;
  for (int i = 0; i < static_cast<int>(kDelayChips.size()); ++i) {
    if (count_near(shot, kDelayChips[i], kAccent.r, kAccent.g, kAccent.b, 24) >= 60) chosen.push_back(i);
  }
  return chosen;
}

// The palette's command opens the editor for the agent's session.
void open_schedule_editor(Journey& journey) {
  const Shot desk = journey.settled_shot();
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  shown_at(journey, desk, 614, 109);
  journey.type("Schedule input");
  journey.settled_shot();
  journey.tap(XK_Return);
}

// The editor's card fills up to its largest width and stands in the middle of the window.
TEST(SchedulePresetsJourney, TheEditorStandsInTheMiddleOfTheWindow) {
  velbrin::journeys::AgentProject project("demo", "demo", waiting_agent);
  Journey& journey = project.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(project.launch_claude());
  open_schedule_editor(journey);
  // Only the card shows the surface colour undimmed by the backdrop.
  const Rgb surface = rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::bg_surface));
  std::optional<Rect> card;
  const auto surface_at = [&](const Shot& shot, int x, int y) {
    const Rgb at = pixel(shot, x, y);
    return std::abs(at.r - surface.r) + std::abs(at.g - surface.g) + std::abs(at.b - surface.b) <= 6;
  };
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = journey.settled_shot();
        card = bounding_box(shot.width, shot.height, [&](int x, int y) { return surface_at(shot, x, y); });
        return card && card->width > 400;
      },
      kHangDeadline))
      << "no editor card\n"
      << journey.log();
  journey.shot("schedule-editor-centred");
  ASSERT_TRUE(card);
  const int right_margin = journey.settled_shot().width - (card->x + card->width);
  EXPECT_GT(card->x, 100) << "the card stands at the window's left edge";
  EXPECT_NEAR(card->x, right_margin, 6) << "the card is not centred";
}

TEST(SchedulePresetsJourney, ATypedDelaySelectsThePresetChipOfThoseMinutes) {
  velbrin::journeys::AgentProject project("demo", "demo", waiting_agent);
  Journey& journey = project.journey();
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(project.launch_claude());
  open_schedule_editor(journey);
  journey.settled_shot();
  for (int notch = 0; notch < 3; ++notch) journey.click(kFormX, kFormY, 5);
  ASSERT_TRUE(
      eventually([&] { return chosen_chips(journey.settled_shot()) == std::vector{1}; }, kHangDeadline))
      << "a new form's 30 minutes do not show as the \"30 min\" chip\n"
      << journey.log();
  journey.shot("schedule-presets-thirty");

  // Typed with a sign and a trailing space, 60 minutes are still the "1 hour" chip.
  journey.click(kDelayFieldX, kDelayFieldY);
  journey.chord({XK_Control_L, XK_a});
  journey.type("+60 ");
  EXPECT_TRUE(eventually([&] { return chosen_chips(journey.shot()) == std::vector{2}; }, kHangDeadline))
      << "the typed \"+60 \" does not choose the \"1 hour\" chip";
  journey.shot("schedule-presets-sixty");

  journey.chord({XK_Control_L, XK_a});
  journey.type("10");
  EXPECT_TRUE(eventually([&] { return chosen_chips(journey.shot()) == std::vector{0}; }, kHangDeadline))
      << "the typed 10 does not choose the \"10 min\" chip";
  journey.type("5");
  EXPECT_TRUE(eventually([&] { return chosen_chips(journey.shot()).empty(); }, kHangDeadline))
      << "105 minutes still choose a chip";
  journey.shot("schedule-presets-none");
}

}  // namespace
