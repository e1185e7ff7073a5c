// A user starts Claude Code three times in one project: each session's tab, its Agent Dock card
// and the window title, which names the focused session, tell them apart by a number in the order
// they started.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../support/x_client.h"
#include "support/agent_project.h"
#include "support/journey_names.h"

namespace {

constexpr int kStrip = velbrin::journeys::kViewStripWidth;

// A stand-in for the agent: it counts its starts and waits at a prompt.
std::string counting_agent(const std::filesystem::path& counter) {
  return "#!/bin/sh\necho $(($(cat '" + counter.string() + "' 2>/dev/null || echo 0) + 1)) > '" +
         counter.string() + "'\nprintf '> '\nexec cat\n";
}

// The main window's title names the focused session as `name`.
bool titled(Journey& journey, const std::string& name) {
  const std::string part = " \u2014 " + name + " \u2014 Velbrin";
  return velbrin::test_support::find_window(journey.display(),
                                            [&](std::string_view title) { return title.ends_with(part); })
      .has_value();
}

std::string title(Journey& journey) {
  std::string shown;
  velbrin::test_support::find_window(journey.display(), [&](std::string_view title) {
    if (title.ends_with("Velbrin")) shown = title;
    return false;
  });
  return shown;
}

TEST(SessionTitlesJourney, SessionsStartedInOneProjectAreNumberedInTheirTitles) {
  velbrin::journeys::AgentProject project("demo", "demo", counting_agent);
  Journey& journey = project.journey();
  ASSERT_TRUE(journey.shown());

  // The tab bar of the one tab group, where the tabs' titles are drawn.
  const Rect tab_bar{kStrip + 300, 26, 900, 30};
  std::optional<Shot> previous;
  for (const std::string name : {"demo", "demo 2", "demo 3"}) {
    ASSERT_TRUE(project.launch_claude());
    // Each new session is focused: the window title names it.
    const bool named = eventually([&] { return titled(journey, name); }, kHangDeadline);
    const Shot shot = journey.settled_shot();
    journey.shot("session-titles-" + std::to_string(project.launches()));
    ASSERT_TRUE(named) << "the window is titled \"" << title(journey) << "\", not after " << name << "\n"
                       << journey.log();
    if (previous) {
      EXPECT_GT(count_changed(*previous, shot, tab_bar), 50) << "no new tab title is drawn";
    }
    previous = shot;
  }

  // The Agent Dock's first two cards (the third, focused one is tinted): their titles differ.
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.move_pointer(kStrip + 120, 480);
  const Shot cards = journey.settled_shot();
  journey.shot("session-titles-cards");
  const Rect first_title{kStrip + 36, 146, 110, 16};
  const int pitch = 65;
  int differing = 0;
  for (int y = 0; y < first_title.height; ++y)
    for (int x = 0; x < first_title.width; ++x) {
      const unsigned char* a = cards.at(first_title.x + x, first_title.y + y);
      const unsigned char* b = cards.at(first_title.x + x, first_title.y + pitch + y);
      if (!std::equal(a, a + 3, b)) ++differing;
    }
  EXPECT_GT(differing, 20) << "the first two cards carry the same title";
}

}  // namespace
