// The files the program reads for the user: whatever sits in their place at start (a FIFO that no
// one will ever write), the window still comes up.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/journey.h"

namespace {

namespace fs = std::filesystem;
using velbrin::journeys::Journey;
using velbrin::journeys::JourneyOptions;

struct FifoPlace {
  const char* name;  // the test's name
  // Where the FIFO goes, relative to the configuration base folder ($XDG_CONFIG_HOME).
  const char* path;
  // A config.toml written beside it, when the place is only read because the settings say so.
  const char* config = nullptr;
};

const FifoPlace kPlaces[] = {
    {"Settings", "velbrin/config.toml"},
    {"Projects", "velbrin/projects.toml"},
    {"Providers", "velbrin/providers.toml"},
    {"Profiles", "velbrin/profiles.toml"},
    {"Workbench", "velbrin/workbench.sexpr"},
    {"RecentSessions", "velbrin/recent_sessions.json"},
    {"RecentLocations", "velbrin/recent_locations.json"},
    {"ScheduledInputs", "velbrin/scheduled_inputs.json"},
    {"RecentlyUsed", "velbrin/mru.txt"},
    {"LaunchConfig", "velbrin/launch_config.json"},
    {"HiddenPrompts", "velbrin/hidden_common_prompts.json"},
    {"SessionHostDescriptor", "velbrin/orchestrator-session-host.json"},
    {"Theme", "velbrin/themes/waiting.toml", "theme = \"waiting\"\n"},
    {"EarlierVersionsSettings", "zavik/config.toml"},
};

class FifoAtStart : public ::testing::TestWithParam<FifoPlace> {};

TEST_P(FifoAtStart, TheWindowStillComesUp) {
  const FifoPlace& place = GetParam();
  JourneyOptions options;
  if (place.config) options.config_files["config.toml"] = place.config;
  options.before_start = [&](const fs::path& home) {
    const fs::path fifo = home / "config" / place.path;
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
  };
  Journey journey(std::move(options));
  ASSERT_TRUE(journey.shown());
  EXPECT_TRUE(journey.running()) << journey.log();
}

INSTANTIATE_TEST_SUITE_P(EveryFileReadAtStart, FifoAtStart, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<FifoPlace>& info) { return info.param.name; });

}  // namespace
