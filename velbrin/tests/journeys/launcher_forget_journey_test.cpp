// A user forgets one of two recent sessions from the launcher's Recent menu with the cross at the
// end of its row: the row goes from the open menu, which then ends at the other one, and
// recent_sessions.json keeps the other one.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

// Two OpenCode sessions, Alpha the newer: the menu lists Alpha first, then Beta.
const std::map<std::string, std::string> kTwoSessions = {
    {"recent_sessions.json",
     R"([{"project_id": null, "project_name": "Alpha", "agent": "opencode", "session_id": "s-alpha",)"
     R"( "title": "Alpha", "ts_ms": 2, "task": "keep me"},)"
     R"( {"project_id": null, "project_name": "Beta", "agent": "opencode", "session_id": "s-beta",)"
     R"( "title": "Beta", "ts_ms": 1}])"}};

// The launcher menu's rows under the side panel's header: Alpha's two lines, Beta's one line, and
// the cross at the end of Beta's row.
constexpr Rect kFirstRow{28, 94, 262, 34};
constexpr Rect kSecondRow{28, 134, 262, 18};
constexpr int kCrossX = 311, kSecondCrossY = 143;

TEST(LauncherForgetJourney, TheCrossOfARecentSessionRemovesItsRowAndKeepsTheOtherSession) {
  Journey journey(JourneyOptions{.config_files = kTwoSessions});
  ASSERT_TRUE(journey.shown());
  const auto store = journey.config_folder() / "recent_sessions.json";
  // Text on a row: every pixel of its text column off the menu's background (a hover fill is
  // close to it).
  const Rgb panel = rgb_of(velbrin::theme::builtin_theme(velbrin::theme::BuiltinTheme::dark_plus)
                               .color(velbrin::theme::ThemeSlot::bg_surface));
  const auto ink_in = [&](const Rect& area) {
    return area.width * area.height - count_near(journey.shot(), area, static_cast<unsigned char>(panel.r),
                                                 static_cast<unsigned char>(panel.g),
                                                 static_cast<unsigned char>(panel.b), 30);
  };
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.settled_shot();
  journey.click(kViewStripWidth + 196, 105);  // "Recent ▾", before "+ New ▾" in the "Agents" header
  journey.settled_shot();
  journey.shot("recent-two-sessions");
  ASSERT_TRUE(eventually([&] { return ink_in(kSecondRow) > 20; }, kHangDeadline))
      << "no second recent session row\n"
      << journey.log();
  const auto beta_shown = [&] { return says(read_text(journey.shot(), kSecondRow), "Beta"); };
  ASSERT_TRUE(beta_shown()) << "the second row does not read Beta";
  const int first_row_ink = ink_in(kFirstRow);
  ASSERT_GT(first_row_ink, 20) << "no first recent session row";

  journey.click(kCrossX, kSecondCrossY);  // the cross of Beta's row
  // The menu ends at its last row: where Beta's row was, what lies under the menu shows.
  EXPECT_TRUE(eventually([&] { return !beta_shown(); }, kHangDeadline)) << "Beta's row is still shown\n"
                                                                        << journey.log();
  journey.settled_shot();
  journey.shot("recent-one-session");
  EXPECT_NEAR(ink_in(kFirstRow), first_row_ink, first_row_ink / 10) << "Alpha's row changed";

  const std::string left = file_bytes(store);
  EXPECT_EQ(left.find("s-beta"), std::string::npos) << left;
  EXPECT_NE(left.find("s-alpha"), std::string::npos) << left;
  EXPECT_NE(left.find("keep me"), std::string::npos) << "Alpha's task was lost: " << left;
}

}  // namespace
