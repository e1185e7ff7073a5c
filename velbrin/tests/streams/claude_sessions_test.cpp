/*
 * Checks how Claude Code session files become live states. A fixture writes one JSON file per
 * process id into a temporary folder, and the job gets watches that pair a key with a process id,
 * plus the configuration folder to read. Whole result vectors are compared, so row order, repeated
 * rows and absent fields are all part of what is checked. The last case leaves out the folder
 * argument and lets CLAUDE_CONFIG_DIR supply it.
 */
#include "agents/status/claude_sessions_stream.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

TEST(ClaudeStateCode, ExactWordsOnly) {
  struct Case {
    const char* word;
    std::uint8_t code;
  };
  // Matching is case-sensitive and does not trim: "Busy" and "busy " give 255, just like an
  // unknown word such as "running" or an empty one.
  const Case cases[] = {{"busy", 0},    {"waiting", 1}, {"idle", 2}, {"Busy", 255},
                        {"busy ", 255}, {"IDLE", 255},  {"", 255},   {"running", 255}};
  for (const Case& c : cases) EXPECT_EQ(claude_state_code(c.word), c.code) << c.word;
}

class ClaudeLiveStateJob : public ::testing::Test {
 protected:
  void write(std::uint32_t pid, const std::string& text) {
    std::filesystem::create_directories(folder.path() / "sessions");
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and a job run next reads the full text.
    std::ofstream(folder.path() / "sessions" / (std::to_string(pid) + ".json")) << text;
  }
  testing_support::TempFolder folder;
};

TEST_F(ClaudeLiveStateJob, OneStatePerWatchInOrder) {
  write(10, R"({"sessionId":"a","status":"busy","name":"refactor"})");
  write(11, R"({"sessionId":"b","status":"Busy","name":""})");
  write(12, R"({"sessionId":"","status":"idle","name":"x"})");
  write(13, R"({"sessionId":"d","name":"n"})");
  write(14, R"({"sessionId":"e","status":"waiting"})");
  // Key 6 is listed twice and must give two equal rows; pid 99 is the one watch with no file
  // written for it.
  const std::vector<ClaudeSessionWatch> watches = {{1, 10}, {2, 11}, {3, 12}, {4, 99},
                                                   {5, 13}, {6, 14}, {6, 14}};
  const std::vector<ClaudeLiveState> expected = {
      {1, "a", kClaudeBusy, "refactor"},
      {2, "b", kClaudeUnknown, std::nullopt},           // case differs; empty name is no name
      {3, std::nullopt, kClaudeUnknown, std::nullopt},  // empty session id: as if no file
      {4, std::nullopt, kClaudeUnknown, std::nullopt},  // no file; later rows still read
      {5, "d", kClaudeUnknown, "n"},                    // no status word
      {6, "e", kClaudeWaiting, std::nullopt},
      {6, "e", kClaudeWaiting, std::nullopt},
  };
  EXPECT_EQ(claude_live_state_job(watches, folder.path()), expected);
}

TEST_F(ClaudeLiveStateJob, WithoutAConfigurationFolderEverySessionIsUnknown) {
  const std::vector<ClaudeLiveState> expected = {{1, std::nullopt, kClaudeUnknown, std::nullopt}};
  EXPECT_EQ(claude_live_state_job({{1, 10}}, std::nullopt), expected);
  EXPECT_TRUE(claude_live_state_job({}, folder.path()).empty());
}

TEST_F(ClaudeLiveStateJob, TheConfigurationFolderComesFromTheEnvironment) {
  write(4242, R"({"sessionId":"env","status":"idle"})");
  const char* before = std::getenv("CLAUDE_CONFIG_DIR");
  // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
  // variable changes.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("CLAUDE_CONFIG_DIR", folder.path().c_str(), 1);
  const auto states = claude_live_state_job(std::vector<ClaudeSessionWatch>{{9, 4242}});
  // The environment belongs to the whole process, so it is put back before the check. A variable
  // that was unset is removed again, not left as an empty string.
  if (saved) {
    ::setenv("CLAUDE_CONFIG_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("CLAUDE_CONFIG_DIR");
  }
  EXPECT_EQ(states, (std::vector<ClaudeLiveState>{{9, "env", kClaudeIdle, std::nullopt}}));
}

}  // namespace
}  // namespace velbrin::agents
