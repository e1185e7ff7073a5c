#include "project_view/claude_code/claude_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "project_view/utc_timestamp.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The fixture home copied to a temporary folder, with modification times set by the test.
struct ClaudeHome {
  TempFolder folder;
  fs::path projects;

  ClaudeHome() {
    fs::copy(fs::path(VELBRIN_TEST_FIXTURES) / "claude_home", folder.path(), fs::copy_options::recursive);
    projects = folder.path() / ".claude" / "projects";
  }
  void set_mtime(const fs::path& relative, std::int64_t unix_seconds) const {
    const auto when =
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds)));
    fs::last_write_time(projects / relative, when);
  }
};

TEST(ClaudeProjectDirName, ReplacesSeparators) {
  EXPECT_EQ(claude_project_dir_name("C:\\Work\\my.app"), "C--Work-my.app");
  EXPECT_EQ(claude_project_dir_name("/home/u/p q_\u00e9"), "-home-u-p q_\u00e9");
}

TEST(ClaudeLastPrompt, TakesTheLastAcceptedPrompt) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> prompt;
  };
  const Case cases[] = {
      {"slash command passed over",
       "{\"role\":\"user\",\"content\":\"plain one\"}\n{\"role\":\"user\",\"content\":\"/clear\"}",
       "plain one"},
      {"display wins and ends the line even when rejected",
       R"({"type":"human","display":"/compact","content":"hidden"})", std::nullopt},
      {"last-prompt record",
       "{\"role\":\"user\",\"content\":\"a\"}\n{\"type\":\"last-prompt\",\"lastPrompt\":\"b\"}", "b"},
      {"tool output is not a prompt", R"({"role":"user","content":"x","toolUseResult":{}})", std::nullopt},
      {"markup removed", R"({"role":"user","content":"<cmd>go</cmd> now"})", "go now"},
      {"truncated line ignored",
       "{\"role\":\"user\",\"content\":\"kept\"}\n{\"role\":\"user\",\"content\":\"cut", "kept"},
  };
  for (const Case& c : cases) EXPECT_EQ(claude_last_prompt(c.text), c.prompt) << c.name;
}

TEST(ClaudeCodeSource, ListsAProjectNewestFirst) {
  ClaudeHome home;
  home.set_mtime("-Work-Alpha/s-one.jsonl", 1746100000);
  home.set_mtime("-Work-Alpha/s-two.jsonl", 1746200000);
  const ClaudeCodeSource source(home.projects);
  // ASCII case folding finds the folder "-Work-Alpha".
  const SessionList list = source.list_sessions("/work/alpha/");
  ASSERT_FALSE(list) << "a trailing slash changes the folder name";
  const SessionList sessions = source.list_sessions("/work/alpha");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 2u);  // b.JSONL and notes.txt are not transcripts
  const SessionMeta& two = (*sessions)[0];
  EXPECT_EQ(two.id, "s-two");
  EXPECT_EQ(two.tool, "claude_code");
  EXPECT_EQ(two.title, "/review check the parser");
  EXPECT_EQ(two.updated_at_ms, 1746200000000);
  EXPECT_EQ(two.started_at_ms, parse_utc_timestamp("2025-04-30T08:00:00Z"));
  EXPECT_EQ(two.size_bytes, fs::file_size(home.projects / "-Work-Alpha" / "s-two.jsonl"));
  const SessionMeta& one = (*sessions)[1];
  EXPECT_EQ(one.id, "s-one");
  EXPECT_EQ(one.title, "fix the login bug");
  // The first line has no timestamp; the second gives the start.
  EXPECT_EQ(one.started_at_ms, parse_utc_timestamp("2025-05-01T10:00:00.250Z"));
}

TEST(ClaudeCodeSource, DecodesLastPromptEscapes) {
  ClaudeHome home;
  const SessionList sessions = ClaudeCodeSource(home.projects).list_sessions("/work/beta");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0].title, "ship the \"beta\" release");
}

TEST(ClaudeCodeSource, FallsBackToModificationTimeAndId) {
  ClaudeHome home;
  const fs::path folder = home.projects / "-work-gamma";
  fs::create_directories(folder);
  std::ofstream(folder / "quiet.jsonl") << "{\"type\":\"assistant\"}\n\xff\xfe\n";
  home.set_mtime("-work-gamma/quiet.jsonl", 1700000000);
  const SessionList sessions = ClaudeCodeSource(home.projects).list_sessions("/work/gamma");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0].title, "quiet");
  EXPECT_EQ((*sessions)[0].started_at_ms, 1700000000000);
}

TEST(ClaudeCodeSource, MissingStoreOrProjectIsToolNotAvailable) {
  ClaudeHome home;
  const auto unavailable = [](const SessionList& list) {
    return !list && std::holds_alternative<source_error::ToolNotAvailable>(list.error());
  };
  EXPECT_TRUE(unavailable(ClaudeCodeSource(home.projects).list_sessions("/work/none")));
  EXPECT_TRUE(unavailable(ClaudeCodeSource(home.folder.path() / "absent").list_sessions("/work/alpha")));
  EXPECT_TRUE(unavailable(new_claude_code_source(std::nullopt).list_sessions("/work/alpha")));
  EXPECT_EQ(new_claude_code_source(fs::path("/h")).projects_dir(), fs::path("/h/.claude/projects"));
}

}  // namespace
}  // namespace velbrin::project_view
