#include "remote/claude_project_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/command_runner.h"
#include "project_view/claude_code/claude_store.h"
#include "testing/temp_folder.h"

namespace velbrin::remote {
namespace {

namespace fs = std::filesystem;

// The folder the assignment picks, run by the shell under a fixture home.
std::string picked_folder(const fs::path& home, std::string_view working_dir) {
  const std::string args[] = {"-c", "export HOME='" + home.string() + "'; " +
                                        claude_project_folder_assignment(working_dir, "project") +
                                        " printf %s \"$project\""};
  auto output = os::run_system_command("sh", args);
  EXPECT_TRUE(output) << output.error().message;
  return output ? output->stdout_bytes : "";
}

TEST(ClaudeProjectFolderAssignment, PicksTheFolderThatIsThere) {
  struct Case {
    const char* name;
    std::string_view working_dir;
    std::string_view current;
    std::string_view older;
    bool current_there;
    bool older_there;
    bool older_picked;
  };
  const Case cases[] = {
      {"neither", "/x/my_proj.v2 x", "-x-my-proj-v2-x", "-x-my_proj.v2 x", false, false, false},
      {"only older", "/x/my_proj.v2 x", "-x-my-proj-v2-x", "-x-my_proj.v2 x", false, true, true},
      {"only current", "/x/my_proj.v2 x", "-x-my-proj-v2-x", "-x-my_proj.v2 x", true, false, false},
      {"both", "/x/my_proj.v2 x", "-x-my-proj-v2-x", "-x-my_proj.v2 x", true, true, false},
      {"shell characters", "/p/a\"$`\\b", "-p-a----b", "-p-a\"$`-b", false, true, true},
      {"same under both rules", "/srv/app", "-srv-app", "-srv-app", true, true, false},
  };
  for (const Case& c : cases) {
    testing_support::TempFolder home;
    const fs::path projects = home.path() / ".claude" / "projects";
    if (c.current_there) fs::create_directories(projects / c.current);
    if (c.older_there) fs::create_directories(projects / c.older);
    const fs::path expected = projects / (c.older_picked ? c.older : c.current);
    EXPECT_EQ(picked_folder(home.path(), c.working_dir), expected.string()) << c.name;
  }
}

TEST(ClaudeProjectFolderAssignment, FindsACutNameByTheRecordedFolder) {
  const std::string path = "/w/" + std::string(230, 'a') + "/it's \"one\"";
  const std::string twin = "/w/" + std::string(230, 'a') + "/two";
  const std::string prefix = project_view::claude_project_dir_name(path).substr(0, 200) + "-";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> folders;  // suffix after the prefix, cwd
    std::optional<std::string> picked;
  };
  const Case cases[] = {
      {"own hash", {{"k3j9q1", path}}, "k3j9q1"},
      {"twin passed over", {{"a01", twin}, {"k3j9q1", path}}, "k3j9q1"},
      {"only the twin", {{"a01", twin}}, std::nullopt},
  };
  for (const Case& c : cases) {
    testing_support::TempFolder home;
    const fs::path projects = home.path() / ".claude" / "projects";
    for (const auto& [suffix, cwd] : c.folders) {
      fs::create_directories(projects / (prefix + suffix));
      std::ofstream(projects / (prefix + suffix) / "s.jsonl")
          << R"({"type":"summary"})"
          << "\n"
          << R"({"type":"user",)" << project_view::claude_recorded_cwd_text(cwd) << "}\n";
    }
    const fs::path expected =
        c.picked ? projects / (prefix + *c.picked) : projects / project_view::claude_project_dir_name(path);
    EXPECT_EQ(picked_folder(home.path(), path), expected.string()) << c.name;
  }
}

}  // namespace
}  // namespace velbrin::remote
