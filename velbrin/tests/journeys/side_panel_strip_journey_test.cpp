// The strip of view icons at the window's left edge: one icon per side panel view, the shown
// view's icon in the strong text colour, its name in a tooltip to the right until the pointer leaves
// or a key is typed, and the strip still there, with no icon marked, while the panel is collapsed.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

Rgb theme_colour(ThemeSlot slot) {
  return velbrin::journeys::rgb_of(velbrin::theme::default_theme_colors().color(slot));
}

// The strip's three buttons, top to bottom: Agent Dock, Projects, Orchestrators. In units: 44
// wide, 32 high below the 28-high title bar, 4 apart after 6 of padding; the window draws 1.2
// pixels a unit.
constexpr double kScale = 1.2;
constexpr int px(double units) { return static_cast<int>(units * kScale); }
constexpr int kStripRight = px(44);
constexpr Rect button_rect(int i) { return Rect{1, px(34 + 36 * i), px(44) - 1, px(32)}; }
constexpr std::array<Rect, 3> kButtons{button_rect(0), button_rect(1), button_rect(2)};
constexpr std::array<const char*, 3> kNames{"Agent Dock", "Projects", "Orchestrators"};

int pixels_of(const Shot& shot, const Rect& area, ThemeSlot slot) {
  const Rgb c = theme_colour(slot);
  return count_near(shot, area, static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                    static_cast<unsigned char>(c.b), 12);
}

// Which buttons draw their icon in the strong colour, and whether every button draws one.
struct StripLook {
  std::array<bool, 3> strong{};
  bool all_drawn = true;
  friend bool operator==(const StripLook&, const StripLook&) = default;
};

StripLook strip_look(const Shot& shot) {
  StripLook look;
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const int strong = pixels_of(shot, kButtons[i], ThemeSlot::text_primary);
    const int muted = pixels_of(shot, kButtons[i], ThemeSlot::text_muted);
    look.strong[i] = strong > 20;
    if (strong + muted <= 20) look.all_drawn = false;
  }
  return look;
}

std::string describe(const StripLook& look) {
  std::string out;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    out += std::string(kNames[i]) + (look.strong[i] ? " strong; " : " muted; ");
  return out + (look.all_drawn ? "all drawn" : "an icon is missing");
}

::testing::AssertionResult strip_becomes(Journey& journey, const StripLook& wanted) {
  StripLook seen;
  if (eventually(
          [&] {
            seen = strip_look(journey.shot());
            return seen == wanted;
          },
          kHangDeadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the strip shows " << describe(seen) << ", not " << describe(wanted);
}

Rect centre_of(const Rect& r) { return Rect{r.x + r.width / 2, r.y + r.height / 2, 0, 0}; }

TEST(SidePanelStripJourney, TheIconsSwitchTheViewAndStayWhileThePanelIsCollapsed) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  journey.settled_shot();
  journey.shot("strip-start");
  // The window opens on the Projects view.
  EXPECT_TRUE(strip_becomes(journey, {{false, true, false}, true}));

  const Rect dock = centre_of(kButtons[0]);
  journey.click(dock.x, dock.y);
  EXPECT_TRUE(strip_becomes(journey, {{true, false, false}, true})) << "pressing the Agent Dock icon";
  journey.shot("strip-agent-dock");

  // Pressing the shown view's icon collapses the panel: the strip stays, its icons all muted, and
  // the dock area takes the panel's place.
  const Shot open = journey.shot();
  journey.click(dock.x - 14, dock.y - 12);  // away from the first press: not a double-click
  EXPECT_TRUE(strip_becomes(journey, {{false, false, false}, true})) << "collapsing the panel";
  const Shot collapsed = journey.settled_shot();
  journey.shot("strip-collapsed");
  EXPECT_GT(count_changed(open, collapsed, Rect{kStripRight + 20, 60, 150, 300}), 500)
      << "the panel's body did not give way to the dock";

  // An icon of the collapsed strip opens its view again.
  const Rect orchestrators = centre_of(kButtons[2]);
  journey.click(orchestrators.x, orchestrators.y);
  EXPECT_TRUE(strip_becomes(journey, {{false, false, true}, true})) << "pressing the Orchestrators icon";
}

// A quick second press on the same icon is a press too, though the toolkit takes the pair for a
// double click: the panel collapses and opens again.
TEST(SidePanelStripJourney, TwoQuickPressesOnTheShownIconCollapseThePanelAndOpenItAgain) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  EXPECT_TRUE(strip_becomes(journey, {{false, true, false}, true}));
  journey.settled_shot();
  const Rect projects = centre_of(kButtons[1]);
  journey.click(projects.x, projects.y);
  journey.click(projects.x, projects.y);
  ASSERT_TRUE(journey.idle());
  EXPECT_TRUE(strip_becomes(journey, {{false, true, false}, true})) << "the second press was lost";
  journey.shot("strip-two-quick-presses");
}

// Hovers each icon in turn: its name shows in a tooltip to the right, and goes once the pointer
// moves on to the dock area's middle.
void each_icon_shows_its_name_until_the_pointer_leaves(Journey& journey) {
  const Shot before = journey.settled_shot();
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const Rect at = centre_of(kButtons[i]);
    journey.move_pointer(at.x, at.y);
    // The tooltip's card, in the overlay colour, right beside the button and level with it.
    const Rect beside{kStripRight, kButtons[i].y - 12, 160, kButtons[i].height + 24};
    const int before_overlay = pixels_of(before, beside, ThemeSlot::bg_overlay);
    EXPECT_TRUE(eventually(
        [&] {
          const Shot now = journey.shot();
          return pixels_of(now, beside, ThemeSlot::bg_overlay) > before_overlay + 400 &&
                 pixels_of(now, beside, ThemeSlot::text_primary) > 10;
        },
        kHangDeadline))
        << "no tooltip right of the " << kNames[i] << " icon";
    journey.shot(std::string("strip-tooltip-") + std::to_string(i));
    journey.move_pointer(600, 300);
    EXPECT_TRUE(eventually(
        [&] { return pixels_of(journey.shot(), beside, ThemeSlot::bg_overlay) <= before_overlay + 50; },
        kHangDeadline))
        << "the " << kNames[i] << " tooltip stayed after the pointer left";
  }
}

// A tab whose shell records what it reads, and the pointer resting on the Projects icon with the
// icon's name shown beside it.
struct NameOfTheIconUnderThePointer {
  ::testing::AssertionResult shown() {
    if (auto started = journey.shown(); !started) return started;
    if (!journey.open_tab([&] { return std::filesystem::exists(record); }))
      return ::testing::AssertionFailure() << "no tab: " << journey.log();
    before_overlay = pixels_of(journey.settled_shot(), beside, ThemeSlot::bg_overlay);
    const Rect at = centre_of(kButtons[1]);
    journey.move_pointer(at.x, at.y);
    if (!eventually([&] { return tip_shown(); }, kHangDeadline))
      return ::testing::AssertionFailure() << "no tooltip right of the Projects icon";
    return ::testing::AssertionSuccess();
  }
  bool tip_shown() { return pixels_of(journey.shot(), beside, ThemeSlot::bg_overlay) > before_overlay + 400; }

  TempFolder scratch;
  const std::filesystem::path record = scratch.path() / "received";
  Journey journey{JourneyOptions{.shell = recording_shell(scratch.path(), record)}};
  const Rect beside{kStripRight, kButtons[1].y - 12, 160, kButtons[1].height + 24};
  int before_overlay = 0;
};

// Hovers an icon until its name shows, then types into the pane: the name goes at the first key,
// as tooltips do on the desktop, and stays away while the pointer rests on the icon.
TEST(SidePanelStripJourney, TypingIntoThePaneHidesTheTooltipOfTheIconUnderThePointer) {
  NameOfTheIconUnderThePointer name;
  ASSERT_TRUE(name.shown());
  Journey& journey = name.journey;
  journey.type("k");
  ASSERT_TRUE(eventually([&] { return file_bytes(name.record) == "k"; }, kHangDeadline))
      << "the pane received \"" << escaped(file_bytes(name.record)) << "\"";
  EXPECT_TRUE(eventually([&] { return !name.tip_shown(); }, kHangDeadline))
      << "the tooltip stayed after a key";
  journey.shot("strip-tooltip-after-key");
  ASSERT_TRUE(journey.idle());
  EXPECT_FALSE(name.tip_shown()) << "the tooltip came back with the pointer still on the icon";
}

// A modifier pressed alone types nothing: the name stays.
TEST(SidePanelStripJourney, AModifierPressedAloneLeavesTheTooltipOfTheIconUnderThePointer) {
  NameOfTheIconUnderThePointer name;
  ASSERT_TRUE(name.shown());
  Journey& journey = name.journey;
  for (const KeySym key : {XK_Shift_L, XK_Control_L, XK_Alt_L}) journey.tap(key);
  ASSERT_TRUE(journey.idle());
  EXPECT_TRUE(name.tip_shown()) << "a modifier alone hid the tooltip";
  journey.shot("strip-tooltip-after-modifiers");
  EXPECT_EQ(file_bytes(name.record), "") << "a modifier alone typed into the pane";
}

TEST(SidePanelStripJourney, HoveringAnIconShowsItsNameToTheRight) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  each_icon_shows_its_name_until_the_pointer_leaves(journey);
}

// The pointer leaves the icon straight into a terminal pane, a child window of its own.
TEST(SidePanelStripJourney, AnIconsNameGoesWhenThePointerMovesIntoAPane) {
  Journey journey;
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();
  each_icon_shows_its_name_until_the_pointer_leaves(journey);
}

}  // namespace
