// A user starts OpenCode in a project from the launcher's options dialog with a chosen model: the
// agent is started with the model named as OpenCode names models, "provider/model".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/journey.h"
#include "testing/eventually.h"

namespace {

using namespace std::chrono_literals;
using velbrin::journeys::escaped;
using velbrin::journeys::file_bytes;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;
using velbrin::journeys::open_popups;
using velbrin::journeys::write_program;
using velbrin::testing_support::eventually;
using velbrin::testing_support::TempFolder;

// One local project last started with OpenCode, so the launcher offers OpenCode for it.
const std::map<std::string, std::string> kOpenCodeProject = {
    {"projects.toml",
     "version = 2\n\n[[project]]\nid = \"notes\"\nname = \"Notes\"\npath = \"/tmp\"\ntarget = \"local\"\n"},
    {"recent_sessions.json",
     R"([{"project_id": "notes", "project_name": "Notes", "agent": "opencode", "session_id": "earlier",)"
     R"( "title": "Earlier", "ts_ms": 1}])"}};

TEST(AgentLaunchJourney, OpenCodeStartsWithTheChosenModelUnderItsProvider) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const auto record = scratch.path() / "argv";
  // A stand-in for the agent that writes each of its arguments on a line, then waits.
  write_program(bin / "opencode", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                      record.string() + "'; done\nprintf 'started\\n' >> '" +
                                      record.string() + "'\nexec cat\n");
  const char* path = std::getenv("PATH");
  Journey journey(
      JourneyOptions{.config_files = kOpenCodeProject,
                     .environment = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}}});
  ASSERT_TRUE(journey.shown());
  journey.settled_shot();

  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewStripWidth + 248,
                105);  // "+ New ▾", at the end of the "Agents" header
  journey.settled_shot();
  journey.click(279, 121);  // the gear of the project's row in the launcher menu
  journey.settled_shot();
  journey.shot("opencode-options");
  // The model menu's list (Default, Opus, Sonnet) opens as a pop-up window of its own.
  const int before = open_popups(journey.display());
  journey.click(673, 232);
  ASSERT_TRUE(eventually([&] { return open_popups(journey.display()) > before; }, 20s)) << "no model list";
  journey.click(673, 281);  // Opus
  ASSERT_TRUE(eventually([&] { return open_popups(journey.display()) == before; }, 20s)) << "the list stays";
  journey.settled_shot();
  journey.shot("opencode-opus");
  journey.click(839, 440);  // Launch

  ASSERT_TRUE(eventually([&] { return file_bytes(record).ends_with("started\n"); }, 20s))
      << "OpenCode was not started\n"
      << journey.log();
  EXPECT_EQ(file_bytes(record), "--model\nanthropic/claude-opus-4-8\nstarted\n")
      << "OpenCode received \"" << escaped(file_bytes(record)) << "\"";
}

}  // namespace
