// Where a new terminal starts: a user who started the program from some project folder opens a
// tab and two splits, and each shell starts in the home folder, running what a new tab runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// A terminal program that appends its name and the folder it started in to $FOLDERS, then waits.
std::string folder_reporter(const std::filesystem::path& folder, const std::string& name) {
  return write_program(folder / name,
                       "#!/bin/sh\necho \"" + name + " $(pwd -P)\" >> \"$FOLDERS\"\nexec sleep 600\n")
      .string();
}

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream text(file_bytes(file));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

TEST(StartFolderJourney, ANewTabAndBothSplitsStartInTheHomeFolderWithTheNewTabsProgram) {
  TempFolder scratch;
  const std::string shell = folder_reporter(scratch.path(), "login-shell");
  const std::string profile = folder_reporter(scratch.path(), "first-profile");
  const struct {
    const char* name;
    std::map<std::string, std::string> config_files;
    std::string started;
  } cases[] = {
      {"no launch profiles", {}, "login-shell"},
      {"a launch profile",
       {{"profiles.toml",
         "[[profile]]\nid = \"first\"\nname = \"first\"\n[profile.shell]\nprogram = \"" + profile + "\"\n"}},
       "first-profile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folders = scratch.path() / (std::string(c.started) + ".folders");
    Journey journey(JourneyOptions{
        .shell = shell, .config_files = c.config_files, .environment = {{"FOLDERS", folders.string()}}});
    ASSERT_TRUE(journey.shown());
    // The program runs in the test's folder, which is not the home folder.
    const std::string home = std::filesystem::canonical(journey.home()).string();
    ASSERT_NE(std::filesystem::canonical(std::filesystem::current_path()).string(), home);

    const std::vector<std::vector<KeySym>> chords = {{XK_Control_L, XK_Shift_L, XK_t},
                                                     {XK_Control_L, XK_backslash},
                                                     {XK_Control_L, XK_Shift_L, XK_backslash}};
    std::size_t started = 0;
    for (const auto& chord : chords) {
      journey.chord(chord);
      ++started;
      ASSERT_TRUE(eventually([&] { return lines_of(folders).size() == started; }, kHangDeadline))
          << file_bytes(folders) << "\n"
          << journey.log();
      // The new pane is drawn before the next chord.
      journey.settled_shot();
    }
    journey.shot(std::string("start-folder-") + c.started);
    EXPECT_EQ(lines_of(folders), std::vector<std::string>(3, c.started + " " + home));
  }
}

}  // namespace
