// The files the program reads and writes for the user: whatever sits in their place at start (a
// FIFO that no one will ever write), the window still comes up; and what it writes is the user's
// alone.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/journey_names.h"

namespace {

namespace fs = std::filesystem;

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
    {"WindowPlace", "velbrin/window_place"},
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

void PrintTo(const FifoPlace& place, std::ostream* out) { *out << place.path; }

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

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Settings an earlier version left readable to others are closed on the next save, and the
// layout and the window's place are written for the user alone.
TEST(UserFilesJourney, SettingsAndLayoutAreWrittenForTheUserAlone) {
  JourneyOptions options;
  options.config_files["config.toml"] = "# mine\n";
  options.before_start = [](const fs::path& home) {
    const fs::path config = home / "config" / "velbrin" / "config.toml";
    ASSERT_EQ(::chmod(config.c_str(), 0644), 0);
  };
  Journey journey(std::move(options));
  ASSERT_TRUE(journey.shown());
  const fs::path config = journey.config_folder() / "config.toml";
  const fs::path layout = journey.config_folder() / "workbench.sexpr";
  ASSERT_TRUE(journey.open_tab([&] { return journey.children_named("sh") > 0; })) << journey.log();

  journey.chord({XK_Control_L, XK_equal});
  EXPECT_TRUE(eventually([&] { return file_bytes(config).find("size") != std::string::npos; }, kHangDeadline))
      << file_bytes(config) << journey.log();
  EXPECT_EQ(mode_of(config), 0600u);
  EXPECT_EQ(file_bytes(config).rfind("# mine\n", 0), 0u) << file_bytes(config);

  // The layout is saved as the program ends.
  ::kill(journey.program().pid(), SIGTERM);
  EXPECT_TRUE(journey.program().wait(20s)) << journey.log();
  ASSERT_TRUE(fs::exists(layout)) << journey.log();
  EXPECT_EQ(mode_of(layout), 0600u);
  EXPECT_EQ(mode_of(journey.config_folder() / "window_place"), 0600u);
}

}  // namespace
