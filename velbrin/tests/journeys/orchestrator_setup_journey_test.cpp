// A user opens the Orchestrator setup form and presses its create button before filling it in:
// the button shows that it cannot be pressed yet, and looks pressable once the form holds a name
// and a folder.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/browser_stand_in.h"
#include "support/journey_names.h"
#include "testing/session_bus_stand_in.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::journeys::BrowserStandIn;
using velbrin::testing_support::PrivateSessionBus;

// The panel's "Create Orchestrator", then the form's fields and its own create button, as the
// default window lays them out.
constexpr int kOpenFormX = kViewStripWidth + 73, kOpenFormY = 300;
constexpr int kFieldX = kViewStripWidth + 143, kNameY = 174, kDirectoryY = 224;
constexpr Rect kSubmitButton{kViewStripWidth + 10, 461, 128, 21};

Rgb colour_of(ThemeSlot slot) { return rgb_of(velbrin::theme::default_theme_colors().color(slot)); }

int label_pixels(const Shot& shot, ThemeSlot slot) {
  const Rgb c = colour_of(slot);
  return count_near(shot, kSubmitButton, c.r, c.g, c.b, 6);
}

// The lightest pixel of the button: its label's tone on the dark theme.
Rgb lightest(const Shot& shot) {
  Rgb most;
  for (int y = kSubmitButton.y; y < kSubmitButton.y + kSubmitButton.height; ++y)
    for (int x = kSubmitButton.x; x < kSubmitButton.x + kSubmitButton.width; ++x)
      most = std::max(most, pixel(shot, x, y));
  return most;
}

TEST(OrchestratorSetupJourney, CreateLooksUnavailableUntilTheFormHasANameAndAFolder) {
  PrivateSessionBus bus;  // no portal answers: the workbench page goes to xdg-open
  ASSERT_TRUE(bus.running());
  TempFolder files;
  const BrowserStandIn browser(files.path());
  Journey journey(JourneyOptions{.environment = browser.environment(bus.address())});
  ASSERT_TRUE(journey.shown());
  journey.click(kViewButtonX, kOrchestratorsButtonY);
  ASSERT_TRUE(eventually([&] { return browser.handed_something(); }, kHangDeadline)) << journey.log();
  journey.settled_shot();
  journey.click(kOpenFormX, kOpenFormY);
  journey.settled_shot();

  journey.click(kSubmitButton.x + kSubmitButton.width / 2, kSubmitButton.y + kSubmitButton.height / 2);
  const Shot empty = journey.settled_shot();
  journey.shot("orchestrator-setup-empty");
  // The label is there, in the disabled tone and nothing lighter.
  EXPECT_EQ(label_pixels(empty, ThemeSlot::text_primary), 0);
  const Rgb disabled = colour_of(ThemeSlot::text_disabled);
  EXPECT_NEAR(lightest(empty).r, disabled.r, 8);

  journey.click(kFieldX, kNameY);
  journey.type("Ops");
  journey.click(kFieldX, kDirectoryY);
  journey.type((files.path() / "ops").string());
  const bool offered =
      eventually([&] { return label_pixels(journey.shot(), ThemeSlot::text_primary) > 10; }, kHangDeadline);
  journey.shot("orchestrator-setup-filled");
  EXPECT_TRUE(offered) << journey.log();
}

}  // namespace
