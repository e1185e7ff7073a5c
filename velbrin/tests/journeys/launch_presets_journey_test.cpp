// A user edits a saved launch preset in the settings page's presets editor: the new model and
// name land in launch_config.json, and the launch options dialog then offers the renamed preset
// and starts the agent with its model.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/journey_names.h"

namespace {

// One local project last started with Claude Code, and one Claude Code preset with no model.
const std::map<std::string, std::string> kFiles = [] {
  auto files = notes_last_started_with("claude");
  files["launch_config.json"] =
      R"({"presets": [{"id": "p-1", "name": "Quick", "tool": "claude", "model": null, "permission": null,)"
      R"( "effort": null, "provider_id": null, "env": []}], "defaults": {}})";
  return files;
}();

// Opens the pick list at (x, y) and clicks its entry at (x, entry_y) once the list is shown.
::testing::AssertionResult choose(Journey& journey, int x, int y, int entry_y) {
  const int before = open_popups(journey.display());
  journey.click(x, y);
  if (!eventually([&] { return open_popups(journey.display()) > before; }, kHangDeadline))
    return ::testing::AssertionFailure() << "the list at " << x << "," << y << " did not open";
  journey.click(x, entry_y);
  if (!eventually([&] { return open_popups(journey.display()) == before; }, kHangDeadline))
    return ::testing::AssertionFailure() << "the list at " << x << "," << y << " stays open";
  return ::testing::AssertionSuccess();
}

// Clicks and waits until the window shows the change in `area`.
::testing::AssertionResult click_and_see(Journey& journey, int x, int y, const Rect& area) {
  const auto before = journey.settled_shot();
  journey.click(x, y);
  if (!eventually([&] { return count_changed(before, journey.shot(), area) > 0; }, kHangDeadline))
    return ::testing::AssertionFailure() << "nothing changed after the click at " << x << "," << y;
  journey.settled_shot();
  return ::testing::AssertionSuccess();
}

TEST(LaunchPresetsJourney, AnEditedPresetIsSavedAndOfferedByTheLaunchOptions) {
  TempFolder scratch;
  const auto bin = scratch.path() / "bin";
  std::filesystem::create_directories(bin);
  const auto record = scratch.path() / "argv";
  argument_recorder(bin / "claude", record);
  Journey journey(JourneyOptions{.config_files = kFiles, .environment = {{"PATH", search_path_with(bin)}}});
  ASSERT_TRUE(journey.shown());
  const auto config = journey.config_folder() / "launch_config.json";
  const Rect page{360, 60, 800, 480};  // the settings page's content column
  journey.settled_shot();

  const auto before = journey.shot();
  journey.chord({XK_Control_L, XK_comma});
  ASSERT_TRUE(eventually([&] { return count_changed(before, journey.shot(), page) > 100; }, kHangDeadline))
      << "the settings did not open\n"
      << journey.log();
  journey.settled_shot();
  ASSERT_TRUE(click_and_see(journey, 122, 158, page));  // "Agents & Launch"
  ASSERT_TRUE(click_and_see(journey, 410, 259, page));  // "Open editor"
  ASSERT_TRUE(click_and_see(journey, 420, 188, page));  // the "Quick" preset
  journey.shot("presets-form");
  // The model list (Default, Opus, Sonnet, Haiku) opens as a pop-up window of its own.
  ASSERT_TRUE(choose(journey, 820, 356, 429));  // Sonnet
  journey.settled_shot();
  journey.click(820, 279);  // the name
  journey.chord({XK_Control_L, XK_a});
  journey.type("Sonnet Quick");
  journey.settled_shot();
  journey.click(1137, 517);  // Save
  ASSERT_TRUE(eventually([&] { return file_bytes(config).find("\"Sonnet Quick\"") != std::string::npos; },
                         kHangDeadline))
      << "launch_config.json holds \"" << escaped(file_bytes(config)) << "\"";
  journey.settled_shot();
  journey.shot("presets-saved");
  const std::string saved = file_bytes(config);
  EXPECT_NE(saved.find("\"model\": \"sonnet\""), std::string::npos) << escaped(saved);
  EXPECT_EQ(saved.find("\"Quick\""), std::string::npos) << "the old name stays: " << escaped(saved);
  EXPECT_NE(saved.find("\"id\": \"p-1\""), std::string::npos)
      << "the preset keeps its id: " << escaped(saved);

  ASSERT_TRUE(click_and_see(journey, 1148, 82, page));  // close the settings
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewStripWidth + 248,
                105);  // "+ New ▾", at the end of the "Agents" header
  journey.settled_shot();
  journey.click(279, 121);  // the gear of the project's row in the launcher menu: the launch options
  journey.settled_shot();
  // The preset list: "Temporary (not based on a preset)", then the renamed preset.
  ASSERT_TRUE(choose(journey, 673, 174, 223));
  journey.settled_shot();
  journey.shot("presets-options-chosen");
  journey.click(839, 460);  // Launch
  ASSERT_TRUE(eventually([&] { return file_bytes(record).ends_with("started\n"); }, kHangDeadline))
      << "Claude Code was not started\n"
      << journey.log();
  EXPECT_NE(("\n" + file_bytes(record)).find("\n--model\nsonnet\n"), std::string::npos)
      << "Claude Code received \"" << escaped(file_bytes(record)) << "\"";
}

}  // namespace
