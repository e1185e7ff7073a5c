// A user reaches the Agent Bridge dialog through the window: from the launcher menu of the Agent
// Dock, or with "Test Agent Bridge" in the command palette. The card stands centred over the
// pane and hides it, holds every key while it shows, runs the local smoke test and says that the
// encrypted route passed; Escape or its Close button hides it, and the next key reaches the
// program in the pane.

#include <gtest/gtest.h>

#include <functional>

#include "support/journey_names.h"
#include "support/red_block.h"
#include "theme/builtin_themes.h"

namespace {

// Places in the first window (1230×600 pixels at the default interface scale).
constexpr Rect kWindow{0, 0, 1230, 600};
constexpr Rect kPaneMiddle{400, 200, 430, 200};
constexpr Rect kHeading{190, 15, 480, 45};      // the title and its line
constexpr Rect kSmokeStatus{190, 95, 850, 90};  // the smoke test's note and status line
constexpr Rect kBrokerField{202, 116, 826, 37};
// The launcher menu's "Agent Bridge…" row, the role button "Local smoke test", its "Run test"
// button and the card's "Close".
constexpr int kBridgeRowX = 95, kBridgeRowY = 199;
constexpr int kSmokeRoleX = 349, kSmokeRoleY = 77;
constexpr int kRunTestX = 245, kRunTestY = 172;
constexpr int kCloseX = 993, kCloseY = 564;

using velbrin::journeys::kRedBlock;
using velbrin::journeys::red_pixels;

// The window over one shell, which paints the red block and records every byte it reads.
class BridgeDesk {
 public:
  BridgeDesk()
      : record_(scratch_.path() / "received"),
        journey_(
            JourneyOptions{.shell = velbrin::journeys::red_block_shell(scratch_.path() / "shell", record_)}) {
  }

  ::testing::AssertionResult ready() { return velbrin::journeys::red_block_shown(journey_, record_); }
  std::string received() const { return file_bytes(record_); }
  Journey& journey() { return journey_; }

 private:
  TempFolder scratch_;
  std::filesystem::path record_;
  Journey journey_;
};

// Reads `area` until it holds every one of `words`; a failure carries what was read last.
::testing::AssertionResult says_in(Journey& journey, Rect area, std::initializer_list<std::string> words) {
  std::string read;
  if (velbrin::journeys::comes_to_say(journey, area, words, read)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the dialog reads:\n" << read;
}

// Runs the smoke test from the card, as a user who opened it from the launcher does.
void run_smoke_test(Journey& journey) {
  journey.click(kSmokeRoleX, kSmokeRoleY);
  journey.settled_shot();
  journey.click(kRunTestX, kRunTestY);
}

struct Visit {
  const char* name;
  std::function<void(Journey&)> open;
  // What the user does in the card before closing it; none: the opening ran the smoke test.
  std::function<void(Journey&)> use;
  std::function<void(Journey&)> close;
};

TEST(AgentBridgeJourney, TheDialogOpensOverThePaneRunsTheSmokeTestAndClosingGivesThePaneItsKeys) {
  const auto from_launcher_menu = [](Journey& j) { from_launcher(j, kBridgeRowX, kBridgeRowY); };
  const auto escape = [](Journey& j) { j.tap(XK_Escape); };
  const std::vector<Visit> visits = {
      {"launcher menu, closed by Escape", from_launcher_menu, run_smoke_test, escape},
      {"command palette, closed by its button",
       [](Journey& j) {
         j.chord({XK_Control_L, XK_Shift_L, XK_p});
         j.settled_shot();
         j.type("Test Agent Bridge\n");
       },
       {},
       [](Journey& j) { j.click(kCloseX, kCloseY); }},
  };
  for (const Visit& visit : visits) {
    SCOPED_TRACE(visit.name);
    BridgeDesk desk;
    ASSERT_TRUE(desk.ready());
    Journey& journey = desk.journey();
    const Shot before = journey.settled_shot();

    visit.open(journey);
    ASSERT_TRUE(says_in(journey, kHeading, {"Agent Bridge", "Agent on another machine"})) << journey.log();
    const Shot opened = journey.settled_shot();
    journey.shot(std::string("agent-bridge-") + visit.name);
    EXPECT_EQ(red_pixels(journey, kWindow), 0) << "the pane shows through the dialog";
    // Centred: as much of the window lies left of the card as right of it.
    const Rgb surface = rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::bg_surface));
    const std::optional<Rect> card = bounds_of(opened, surface);
    ASSERT_TRUE(card.has_value());
    EXPECT_NEAR(card->x, opened.width - (card->x + card->width), 2) << "the card is not centred";

    // Nothing typed while the card shows reaches the program; Enter presses nothing either.
    journey.type("zq\n");
    journey.settled_shot();
    if (visit.use) visit.use(journey);
    EXPECT_TRUE(says_in(journey, kSmokeStatus, {"Passed", "Client route returned", "bridge"}));
    journey.settled_shot();
    journey.shot(std::string("agent-bridge-passed-") + visit.name);

    visit.close(journey);
    EXPECT_TRUE(eventually(
        [&] {
          return red_pixels(journey, kRedBlock) > 10000 &&
                 count_changed(before, journey.shot(), kPaneMiddle) == 0;
        },
        kHangDeadline))
        << "the dialog did not close";
    journey.type("k");
    EXPECT_TRUE(eventually([&] { return desk.received() == "k"; }, kHangDeadline))
        << "the program received \"" << escaped(desk.received()) << "\"";
  }
}

// The keyboard in one of the card's fields: what is typed goes into the field, and Escape there
// closes the card at once.
TEST(AgentBridgeJourney, EscapeInTheBrokerFieldClosesTheDialog) {
  BridgeDesk desk;
  ASSERT_TRUE(desk.ready());
  Journey& journey = desk.journey();
  from_launcher(journey, kBridgeRowX, kBridgeRowY);
  ASSERT_TRUE(says_in(journey, kHeading, {"Agent Bridge"})) << journey.log();
  journey.click(kBrokerField.x + kBrokerField.width - 20, kBrokerField.y + kBrokerField.height / 2);
  const Shot focused = journey.settled_shot();
  journey.type("zq");
  EXPECT_TRUE(
      eventually([&] { return count_changed(focused, journey.shot(), kBrokerField) > 30; }, kHangDeadline))
      << "the typed text did not show in the field";
  journey.settled_shot();
  journey.shot("agent-bridge-broker-field");

  journey.tap(XK_Escape);
  EXPECT_TRUE(eventually([&] { return red_pixels(journey, kRedBlock) > 10000; }, kHangDeadline))
      << "Escape in the field did not close the dialog";
  journey.type("k");
  EXPECT_TRUE(eventually([&] { return desk.received() == "k"; }, kHangDeadline))
      << "the program received \"" << escaped(desk.received()) << "\"";
}

}  // namespace
