// A user opens the session history of a project whose folder name holds "_", "." and a space and
// picks the Claude Code session listed there: it resumes. Claude Code names the project's folder
// under ~/.claude/projects with every character but an ASCII letter or digit as "-"; a folder an
// older version named with only the separators as "-" is still found.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "support/journey_names.h"

namespace {

constexpr std::string_view kSession = "0198a000-0000-7000-8000-00000000abcd";

std::string current_name(const std::string& path) {
  std::string name;
  for (char c : path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return name;
}

std::string older_name(const std::string& path) {
  std::string name = path;
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

TEST(AgentSessionsJourney, AClaudeCodeSessionIsFoundUnderEitherFolderNameAndResumes) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> folder_name;
  };
  const Case cases[] = {{"current folder name", current_name}, {"older folder name", older_name}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder scratch;
    const auto bin = scratch.path() / "bin";
    std::filesystem::create_directories(bin);
    const auto project = scratch.path() / "my_proj.v2 x";
    std::filesystem::create_directories(project);
    const auto record = scratch.path() / "argv";
    argument_recorder(bin / "claude", record);
    Journey journey(
        JourneyOptions{.config_files = {{"projects.toml", one_project_toml("p", "Proj", project.string())}},
                       .environment = {{"PATH", search_path_with(bin)}}});
    const auto folder = journey.home() / ".claude" / "projects" / c.folder_name(project.string());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / std::string(kSession).append(".jsonl"))
        << R"({"type":"user","timestamp":"2026-12-01T09:00:00Z","message":{"role":"user","content":"from the past"}})"
        << "\n";
    ASSERT_TRUE(journey.shown());

    // The project row's session history button: its clock sits in a column of its own, centred on
    // the row, whose height follows how the folder's path wraps.
    const auto shown = journey.settled_shot();
    const std::optional<Rect> clock = bounding_box(shown.width, shown.height, [&](int x, int y) {
      const unsigned char* p = shown.at(x, y);
      const int column = x - velbrin::journeys::kViewStripWidth;  // the panel lies right of the view strip
      return column >= 178 && column <= 194 && y >= 170 && y <= 300 && p[0] > 80;
    });
    ASSERT_TRUE(clock) << "no session history button";
    journey.click(clock->x + clock->width / 2, clock->y + clock->height / 2);
    // The session's row: light text where the list shows its first session.
    const Rect row{260, 90, 240, 16};
    const bool listed =
        eventually([&] { return count_near(journey.shot(), row, 160, 160, 160, 60) > 40; }, kHangDeadline);
    if (!listed) journey.shot("session-history-empty");
    ASSERT_TRUE(listed) << "no session listed";
    journey.shot("session-history");
    journey.click(341, 98);
    ASSERT_TRUE(eventually([&] { return file_bytes(record).ends_with("started\n"); }, kHangDeadline))
        << "the session did not resume\n"
        << journey.log();
    EXPECT_EQ(file_bytes(record), "--resume\n" + std::string(kSession) + "\nstarted\n")
        << escaped(file_bytes(record));
  }
}

}  // namespace
