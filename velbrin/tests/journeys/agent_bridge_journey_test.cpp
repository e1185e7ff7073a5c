// A user reaches the Agent Bridge dialog through the window: from the launcher menu of the Agent
// Dock, or with "Test Agent Bridge" in the command palette. The card stands centred over the
// pane and hides it, holds every key while it shows, runs the local smoke test and says that the
// encrypted route passed; Escape or its Close button hides it, and the next key reaches the
// program in the pane.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/journey_names.h"
#include "support/red_block.h"
#include "theme/builtin_themes.h"

namespace {

// Places in the first window (1230×600 pixels at the default interface scale).
constexpr Rect kWindow{0, 0, 1230, 600};
constexpr Rect kPaneMiddle{400, 200, 430, 200};
constexpr Rect kHeading{190, 34, 480, 45};       // the title and its line
constexpr Rect kSmokeStatus{190, 114, 850, 90};  // the smoke test's note and status line
constexpr Rect kBrokerField{202, 135, 826, 37};
constexpr Rect kCreateBridge{195, 320, 150, 40};
constexpr Rect kFooter{190, 525, 850, 40};
// The role buttons and the Host's agent buttons.
constexpr Rect kHostRole{200, 84, 42, 24}, kClientRole{243, 84, 49, 24}, kSmokeRole{292, 84, 114, 24};
constexpr Rect kClaudeCode{200, 194, 91, 24}, kCodex{292, 194, 51, 24};
// The launcher menu's "Agent Bridge…" row, the role buttons "Client" and "Local smoke test", its
// "Run test" button and the card's "Close".
constexpr int kBridgeRowX = 95, kBridgeRowY = 199;
constexpr int kClientRoleX = 266, kSmokeRoleX = 349, kRoleY = 96;
constexpr int kRunTestX = 245, kRunTestY = 191;
constexpr int kCloseX = 993, kCloseY = 545;

using velbrin::journeys::kRedBlock;
using velbrin::journeys::red_pixels;

// Reads `area` until it holds every one of `words`; a failure carries what was read last.
::testing::AssertionResult says_in(Journey& journey, Rect area, std::initializer_list<std::string> words) {
  std::string read;
  if (velbrin::journeys::comes_to_say(journey, area, words, read)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the dialog reads:\n" << read;
}

// The window over one shell, which paints the red block and records every byte it reads.
class BridgeDesk {
 public:
  BridgeDesk()
      : record_(scratch_.path() / "received"),
        journey_(
            JourneyOptions{.shell = velbrin::journeys::red_block_shell(scratch_.path() / "shell", record_)}) {
  }

  ::testing::AssertionResult ready() { return velbrin::journeys::red_block_shown(journey_, record_); }
  // The card opened from the launcher menu once the pane shows.
  ::testing::AssertionResult card_from_launcher() {
    if (::testing::AssertionResult shown = ready(); !shown) return shown;
    from_launcher(journey_, kBridgeRowX, kBridgeRowY);
    return says_in(journey_, kHeading, {"Agent Bridge"}) << journey_.log();
  }
  std::string received() const { return file_bytes(record_); }
  Journey& journey() { return journey_; }

 private:
  TempFolder scratch_;
  std::filesystem::path record_;
  Journey journey_;
};

// Runs the smoke test from the card, as a user who opened it from the launcher does.
void run_smoke_test(Journey& journey) {
  journey.click(kSmokeRoleX, kRoleY);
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
  ASSERT_TRUE(desk.card_from_launcher());
  Journey& journey = desk.journey();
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

// The picked choice's fill: the accent at 18 % over the card.
int picked_pixels(const Shot& shot, const Rect& button) {
  const auto& theme = velbrin::theme::default_theme_colors();
  const Rgb accent = rgb_of(theme.color(ThemeSlot::accent));
  const Rgb card = rgb_of(theme.color(ThemeSlot::bg_surface));
  const auto over = [](int top, int under) {
    return static_cast<unsigned char>(std::lround(0.18 * top + 0.82 * under));
  };
  return count_near(shot, button, over(accent.r, card.r), over(accent.g, card.g), over(accent.b, card.b));
}

// In the first window at its default size the whole card shows, with the dimmed window around it,
// and the picked choice of each row stands out from the others; a click moves the pick.
TEST(AgentBridgeJourney, TheWholeCardShowsInTheFirstWindowAndThePickedChoiceStandsOut) {
  BridgeDesk desk;
  ASSERT_TRUE(desk.card_from_launcher());
  Journey& journey = desk.journey();
  EXPECT_TRUE(says_in(journey, kCreateBridge, {"Create Bridge"}));
  EXPECT_TRUE(says_in(journey, kFooter, {"Closing this window keeps a connection running.", "Close"}));
  const Shot opened = journey.settled_shot();
  journey.shot("agent-bridge-host-picked");
  const std::optional<Rect> card =
      bounds_of(opened, rgb_of(velbrin::theme::default_theme_colors().color(ThemeSlot::bg_surface)));
  ASSERT_TRUE(card.has_value());
  const int above = card->y, below = opened.height - (card->y + card->height);
  EXPECT_GE(above, 16) << "the card reaches the window's top edge";
  EXPECT_GE(below, 16) << "the card reaches the window's bottom edge";
  EXPECT_NEAR(above, below, 2) << "the card is not centred";

  EXPECT_GT(picked_pixels(opened, kHostRole), 200);
  EXPECT_GT(picked_pixels(opened, kClaudeCode), 200);
  for (const Rect& other : {kClientRole, kSmokeRole, kCodex}) EXPECT_EQ(picked_pixels(opened, other), 0);

  journey.click(kClientRoleX, kRoleY);
  EXPECT_TRUE(eventually(
      [&] {
        const Shot now = journey.shot();
        return picked_pixels(now, kClientRole) > 200 && picked_pixels(now, kHostRole) == 0;
      },
      kHangDeadline))
      << "the pick did not move to \"Client\"";
  journey.settled_shot();
  journey.shot("agent-bridge-client-picked");
}

}  // namespace
