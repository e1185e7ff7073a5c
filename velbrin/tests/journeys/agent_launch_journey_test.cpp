// A user starts an agent in a project from the launcher's options dialog with a chosen model:
// OpenCode is started with the model named as OpenCode names models, "provider/model", and Codex
// with a model and an effort its installed catalogue offers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/journey_names.h"

namespace {

// A stand-in for the agent on a search path of its own: it writes each of its arguments on a
// line of `record`, then waits.
struct RecordingAgent {
  TempFolder scratch;
  std::filesystem::path record = scratch.path() / "argv";

  explicit RecordingAgent(std::string_view name) {
    const auto bin = scratch.path() / "bin";
    std::filesystem::create_directories(bin);
    argument_recorder(bin / name, record);
  }
  std::string search_path() const { return search_path_with(scratch.path() / "bin"); }
};

// From the settled window, the launch options of the project's row in the agent dock's launcher.
void open_launch_options(Journey& journey) {
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewButtonX, velbrin::journeys::kAgentDockButtonY);
  journey.settled_shot();
  journey.click(velbrin::journeys::kViewStripWidth + 248,
                105);  // "+ New ▾", at the end of the "Agents" header
  journey.settled_shot();
  journey.click(279, 121);  // the gear of the project's row in the launcher menu
  journey.settled_shot();
}

// The list at `list_y` opens as a pop-up window of its own; for a model list its second entry is
// the first model after "Default".
::testing::AssertionResult choose_second_entry(Journey& journey, int list_y, std::string_view shot) {
  const int before = open_popups(journey.display());
  journey.click(673, list_y);
  if (!eventually([&] { return open_popups(journey.display()) > before; }, kHangDeadline))
    return ::testing::AssertionFailure() << "no model list";
  journey.settled_shot();
  // The whole screen, pop-up included, for a look at what was offered.
  (void)journey.shot_of(DefaultRootWindow(journey.display()), shot);
  journey.click(673, list_y + 49);
  if (!eventually([&] { return open_popups(journey.display()) == before; }, kHangDeadline))
    return ::testing::AssertionFailure() << "the list stays";
  return ::testing::AssertionSuccess();
}

TEST(AgentLaunchJourney, OpenCodeStartsWithTheChosenModelUnderItsProvider) {
  RecordingAgent agent("opencode");
  Journey journey(JourneyOptions{.config_files = notes_last_started_with("opencode"),
                                 .environment = {{"PATH", agent.search_path()}}});
  ASSERT_TRUE(journey.shown());
  open_launch_options(journey);
  journey.shot("opencode-options");
  // The model menu's list (Default, Opus, Sonnet) opens as a pop-up window of its own.
  ASSERT_TRUE(choose_second_entry(journey, 232, "opencode-models"));  // Opus
  journey.settled_shot();
  journey.shot("opencode-opus");
  journey.click(839, 440);  // Launch

  ASSERT_TRUE(eventually([&] { return file_bytes(agent.record).ends_with("started\n"); }, kHangDeadline))
      << "OpenCode was not started\n"
      << journey.log();
  EXPECT_EQ(file_bytes(agent.record), "--model\nanthropic/claude-opus-4-8\nstarted\n")
      << "OpenCode received \"" << escaped(file_bytes(agent.record)) << "\"";
}

// Codex's options have sandbox and effort rows too: the taller card starts higher.
constexpr int kCodexModelY = 193;
constexpr int kCodexEffortY = 271;
constexpr int kCodexLaunchY = 479;

// The models Codex keeps in its cache.
constexpr std::string_view kCodexModels =
    R"({"client_version": "0.177.3", "models": [)"
    R"({"slug": "gpt-6.2-sol", "visibility": "list", "priority": 2,)"
    R"( "supported_reasoning_levels": [{"effort": "low"}, {"effort": "high"}]},)"
    R"({"slug": "gpt-5.5", "visibility": "list", "priority": 14,)"
    R"( "supported_reasoning_levels": [{"effort": "medium"}]}]})";

TEST(AgentLaunchJourney, CodexOffersTheModelsOfItsOwnCatalogue) {
  RecordingAgent agent("codex");
  Journey journey(JourneyOptions{.config_files = notes_last_started_with("codex"),
                                 .before_start =
                                     [](const std::filesystem::path& home) {
                                       std::filesystem::create_directories(home / ".codex");
                                       std::ofstream(home / ".codex" / "models_cache.json") << kCodexModels;
                                     },
                                 .environment = {{"PATH", agent.search_path()}, {"CODEX_HOME", ""}}});
  ASSERT_TRUE(journey.shown());
  open_launch_options(journey);
  journey.shot("codex-options");
  // The model list: Default, then the catalogue's models by their priority.
  ASSERT_TRUE(choose_second_entry(journey, kCodexModelY, "codex-models"));  // gpt-6.2-sol
  journey.settled_shot();
  journey.shot("codex-model-chosen");
  journey.click(839, kCodexLaunchY);  // Launch

  ASSERT_TRUE(eventually([&] { return file_bytes(agent.record).ends_with("started\n"); }, kHangDeadline))
      << "Codex was not started\n"
      << journey.log();
  EXPECT_NE(("\n" + file_bytes(agent.record)).find("\n--model\ngpt-6.2-sol\n"), std::string::npos)
      << "Codex received \"" << escaped(file_bytes(agent.record)) << "\"";
}

// A model that lists a level past "high": the effort menu offers it in Codex's order, and Codex
// is started with it.
TEST(AgentLaunchJourney, CodexOffersTheEffortsItListsForTheModel) {
  RecordingAgent agent("codex");
  Journey journey(JourneyOptions{
      .config_files = notes_last_started_with("codex"),
      .before_start =
          [](const std::filesystem::path& home) {
            std::filesystem::create_directories(home / ".codex");
            std::ofstream(home / ".codex" / "models_cache.json")
                << R"({"client_version": "0.177.3", "models": [)"
                   R"({"slug": "gpt-5.5", "visibility": "list", "priority": 1,)"
                   R"( "supported_reasoning_levels": [{"effort": "low"}, {"effort": "xhigh"}]}]})";
          },
      .environment = {{"PATH", agent.search_path()}, {"CODEX_HOME", ""}}});
  ASSERT_TRUE(journey.shown());
  open_launch_options(journey);
  ASSERT_TRUE(choose_second_entry(journey, kCodexModelY, "codex-effort-models"));  // gpt-5.5
  journey.settled_shot();
  ASSERT_TRUE(choose_second_entry(journey, kCodexEffortY, "codex-efforts"));  // xhigh
  journey.settled_shot();
  journey.shot("codex-effort-chosen");
  journey.click(839, kCodexLaunchY);  // Launch

  ASSERT_TRUE(eventually([&] { return file_bytes(agent.record).ends_with("started\n"); }, kHangDeadline))
      << "Codex was not started\n"
      << journey.log();
  const std::string received = "\n" + file_bytes(agent.record);
  EXPECT_NE(received.find("\n--model\ngpt-5.5\n"), std::string::npos) << escaped(received);
  EXPECT_NE(received.find("\n-c\nmodel_reasoning_effort=xhigh\n"), std::string::npos) << escaped(received);
}

}  // namespace
