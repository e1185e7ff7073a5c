// A user resumes a recent session from the launcher's Recent menu on a machine without its
// agent's program: the menu stays open and says why, with the command that failed and its error.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/journey_names.h"

namespace {

// One Claude Code session of a project the catalog does not hold: it resumes on this machine.
const std::map<std::string, std::string> kOneSession = {
    {"recent_sessions.json",
     R"([{"project_id": null, "project_name": "Alpha", "agent": "claude", "session_id": "s-alpha",)"
     R"( "title": "Alpha", "ts_ms": 2}])"}};

// The launcher menu under the side panel's header, and its one row.
constexpr Rect kMenu{24, 84, 276, 200};
constexpr Rect kFirstRow{28, 94, 262, 34};

TEST(LauncherResumeJourney, ResumingASessionWhoseAgentIsMissingSaysWhyInTheMenu) {
  Journey journey(JourneyOptions{.config_files = kOneSession, .environment = {{"PATH", "/usr/bin:/bin"}}});
  ASSERT_TRUE(journey.shown());
  // A tab open: only the missing program stops the session.
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") == 1; }));
  const Shot before = journey.settled_shot();
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.settled_shot();
  journey.click(kViewStripWidth + 196, 105);  // "Recent ▾", before "+ New ▾" in the "Agents" header
  const Shot menu = journey.settled_shot();
  ASSERT_GT(count_changed(before, menu, kFirstRow), 20) << "no recent session row\n" << journey.log();
  journey.shot("resume-menu");

  journey.click(kFirstRow.x + kFirstRow.width / 2, kFirstRow.y + kFirstRow.height / 2);
  std::string text;
  EXPECT_TRUE(comes_to_say(journey, kMenu,
                           {"Could not open this session.", "program not found on PATH: claude"}, text))
      << "the menu says: " << text << "\n"
      << journey.log();
  EXPECT_TRUE(says(text, "claude --resume s-alpha")) << text;
  journey.shot("resume-missing-agent");
}

}  // namespace
