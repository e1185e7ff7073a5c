/*
 * Writes small history files into a temporary folder and checks which prompts
 * load_local_prompt_history returns for a project, and in what order. Claude prompts come from a
 * single history.jsonl that names the project on each line, Codex prompts from rollout files that
 * name it once at the top. The limit on kept entries is tested on collapse_prompt_history
 * directly, without files.
 */
#include "project_view/prompt_history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::vector<std::string> texts(const std::vector<PromptEntry>& entries) {
  std::vector<std::string> out;
  for (const PromptEntry& entry : entries) out.push_back(entry.text);
  return out;
}

// The text goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string claude_line(std::string_view text) {
  return std::string(R"({"display":")") + std::string(text) + R"(","project":"/work/app","timestamp":1})" +
         "\n";
}

TEST(LoadPromptHistory, ClaudeNewestFirstCollapsingRepeats) {
  TempFolder home;
  fs::create_directories(home.path() / ".claude");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(home.path() / ".claude" / "history.jsonl")
      << claude_line("A") << claude_line(" A ") << claude_line("B") << claude_line("   ") << claude_line("C")
      << claude_line("C") << claude_line("/clear") << claude_line("A");
  const PromptHistoryFolders folders{home.path() / ".claude", std::nullopt};
  // The blank line and /clear drop out, " A " is trimmed and merges with the A beside it, and the
  // two Cs become one. The newest A stays apart from the oldest because B and C lie between them.
  EXPECT_EQ(texts(load_local_prompt_history(false, AgentKind::ClaudeCode, folders, "/work/app")),
            (std::vector<std::string>{"A", "C", "B", "A"}));
  // With true, repeats and /clear stay and only the blank line is gone. The folder matches despite
  // its capitals and trailing slash.
  EXPECT_EQ(texts(load_local_prompt_history(true, AgentKind::ClaudeCode, folders, "/Work/App/")),
            (std::vector<std::string>{"A", "/clear", "C", "C", "B", "A", "A"}));
  EXPECT_TRUE(load_local_prompt_history(false, AgentKind::OpenCode, folders, "/work/app").empty());
}

TEST(LoadPromptHistory, KeepsTheNewestThousand) {
  std::vector<PromptEntry> many;
  // Every text is different, so nothing collapses and only the limit shortens the list: 0 to 499
  // go, and "500" becomes the first.
  for (int i = 0; i < 1500; ++i) many.push_back(PromptEntry{std::nullopt, std::to_string(i), std::nullopt});
  const std::vector<PromptEntry> kept = collapse_prompt_history(many, kPromptHistoryLimit);
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_EQ(kept.front().text, "500");
}

TEST(LoadPromptHistory, CodexConsidersTheFortyNewestRollouts) {
  TempFolder home;
  const fs::path sessions = home.path() / "sessions" / "2025";
  fs::create_directories(sessions);
  for (int n = 0; n < 45; ++n) {
    char id[40];
    std::snprintf(id, sizeof id, "%08x-0000-7000-8000-%012x", n, n);
    const fs::path path = sessions / ("rollout-" + std::string(id) + ".jsonl");
    std::ofstream(path)
        << R"({"payload":{"id":"x","cwd":")" << (n < 5 ? "/old/project" : "C:\\\\Work\\\\App\\\\") << "\"}}\n"
        << R"({"timestamp":"2025-01-01T00:00:00Z","payload":{"type":"user_message","message":"p)" << n
        << "-a\"}}\n"
        << R"({"payload":{"type":"user_message","message":"p)" << n << "-b\"}}\n";
    // Times rise by a second per file, in step with the names, so either order picks the same
    // newest files.
    fs::last_write_time(path, std::chrono::file_clock::from_sys(
                                  std::chrono::sys_seconds(std::chrono::seconds(1700000000 + n))));
  }
  const PromptHistoryFolders folders{std::nullopt, home.path()};
  const std::vector<PromptEntry> entries =
      load_local_prompt_history(false, AgentKind::Codex, folders, "c:/work/app");
  // Files 5 to 44 are the forty newest, with two prompts each. Files 0 to 4 hold /old/project and
  // fall outside, so that project finds nothing below.
  ASSERT_EQ(entries.size(), 80u);
  EXPECT_EQ(entries[0].text, "p44-b");
  EXPECT_EQ(entries[1].text, "p44-a");
  // 44 is 2c in hex: the id is the one in the file name, not the "x" in the payload.
  EXPECT_EQ(entries[0].session_id, "0000002c-0000-7000-8000-00000000002c");
  EXPECT_TRUE(load_local_prompt_history(false, AgentKind::Codex, folders, "/old/project").empty());
}

}  // namespace
}  // namespace velbrin::project_view
