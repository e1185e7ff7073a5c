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
#include "support/journey.h"
#include "testing/eventually.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::count_changed;
using velbrin::journeys::file_bytes;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::Rect;
using velbrin::journeys::Shot;
using velbrin::journeys::write_program;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;

// The Projects panel's row of the one project: its agent chooser and the chooser's Claude chip.
constexpr int kStrip = velbrin::journeys::kViewStripWidth;
constexpr int kChooserX = kStrip + 218, kChooserY = 205;
constexpr int kClaudeChipX = kStrip + 56, kClaudeChipY = 250;

struct Project {
  TempFolder scratch;
  std::filesystem::path counter = scratch.path() / "launches";
  std::filesystem::path folder = scratch.path() / "demo";
  std::optional<Journey> journey;

  Project() {
    const auto bin = scratch.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(folder);
    // A stand-in for the agent: it counts its starts and waits at a prompt.
    write_program(bin / "claude", "#!/bin/sh\necho $(($(cat '" + counter.string() +
                                      "' 2>/dev/null || echo 0) + 1)) > '" + counter.string() +
                                      "'\nprintf '> '\nexec cat\n");
    const char* path = std::getenv("PATH");
    journey.emplace(JourneyOptions{
        .config_files = {{"projects.toml",
                          "version = 2\n\n[[project]]\nid = \"d\"\nname = \"demo\"\npath = \"" +
                              folder.string() + "\"\ntarget = \"local\"\n"}},
        .environment = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}}});
  }
  int launches() const {
    const std::string text = file_bytes(counter);
    return text.empty() ? 0 : std::stoi(text);
  }
  ::testing::AssertionResult launch_claude() {
    const int before = launches();
    const Shot before_menu = journey->settled_shot();
    journey->click(kChooserX, kChooserY);
    const Rect chips{kClaudeChipX - 20, kClaudeChipY - 8, 140, 16};
    if (!eventually([&] { return count_changed(before_menu, journey->shot(), chips) > 50; }, 20s))
      return ::testing::AssertionFailure() << "the agent chooser did not open";
    journey->click(kClaudeChipX, kClaudeChipY);
    if (eventually([&] { return launches() == before + 1; }, 20s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the agent was not started\n" << journey->log();
  }
  // The main window's title names the focused session as `name`.
  bool titled(const std::string& name) {
    const std::string part = " \u2014 " + name + " \u2014 Velbrin";
    return velbrin::test_support::find_window(journey->display(),
                                              [&](std::string_view title) { return title.ends_with(part); })
        .has_value();
  }
  std::string title() {
    std::string shown;
    velbrin::test_support::find_window(journey->display(), [&](std::string_view title) {
      if (title.ends_with("Velbrin")) shown = title;
      return false;
    });
    return shown;
  }
};

TEST(SessionTitlesJourney, SessionsStartedInOneProjectAreNumberedInTheirTitles) {
  Project project;
  Journey& journey = *project.journey;
  ASSERT_TRUE(journey.shown());

  // The tab bar of the one tab group, where the tabs' titles are drawn.
  const Rect tab_bar{kStrip + 300, 26, 900, 30};
  std::optional<Shot> previous;
  for (const std::string name : {"demo", "demo 2", "demo 3"}) {
    ASSERT_TRUE(project.launch_claude());
    // Each new session is focused: the window title names it.
    const bool named = eventually([&] { return project.titled(name); }, 20s);
    const Shot shot = journey.settled_shot();
    journey.shot("session-titles-" + std::to_string(project.launches()));
    ASSERT_TRUE(named) << "the window is titled \"" << project.title() << "\", not after " << name << "\n"
                       << journey.log();
    if (previous) EXPECT_GT(count_changed(*previous, shot, tab_bar), 50) << "no new tab title is drawn";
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
