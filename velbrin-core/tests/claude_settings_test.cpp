/*
 * Checks what is read from JSON text: the effort level in the settings, the model with the most
 * tokens in a project, and the prompts recorded for a project. Malformed or unsuitable input gives
 * nullopt or a left-out entry. Project paths match despite differences in letter case, slash
 * direction and a trailing slash.
 */
#include "project_view/claude_code/claude_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

TEST(SettingsEffortLevel, TextSearch) {
  EXPECT_EQ(settings_effort_level(R"({"effortLevel" : "high"})"), "high");
  EXPECT_EQ(settings_effort_level(R"({"effortLevel": null})"), std::nullopt);
  // The value ends at the first quote even if that is escaped, so the result is h, i and one
  // backslash.
  EXPECT_EQ(settings_effort_level(R"({"effortLevel":"hi\"gh"})"), "hi\\");
  EXPECT_EQ(settings_effort_level(R"({"effortLevel":""})"), std::nullopt);
  EXPECT_EQ(settings_effort_level(R"({"effortLevel":"open)"), std::nullopt);
}

TEST(ClaudeEffortLevel, ReadsTheSettingsFile) {
  testing_support::TempFolder home;
  std::filesystem::create_directories(home.path() / ".claude");
  // The unnamed stream closes at the end of the statement, so the text is in the file before it is
  // read.
  std::ofstream(home.path() / ".claude" / "settings.json") << R"({"model":"x","effortLevel":"medium"})";
  EXPECT_EQ(claude_effort_level(home.path()), "medium");
  EXPECT_EQ(claude_effort_level(std::nullopt), std::nullopt);
  // Reopening truncates the old content. The key follows 2,097,152 spaces, so size and not a
  // missing key gives nullopt.
  std::ofstream(home.path() / ".claude" / "settings.json")
      << std::string(2 << 20, ' ') << R"("effortLevel":"x")";
  EXPECT_EQ(claude_effort_level(home.path()), std::nullopt);  // too large to be a settings file
}

std::string state_with(std::string_view usage) {
  return std::string(R"({"projects":{"C:\\Work\\Proj\\":{"lastModelUsage":{)") + std::string(usage) + "}}}}";
}

TEST(ClaudeProjectModel, MostTokensWithExplicitSizePreference) {
  // Input and output add up to 950,000 for the [1m] name, which beats 1,000,000; below, 850,000 is
  // too far behind.
  const std::string close = state_with(
      R"("claude-opus-4-1":{"inputTokens":1000000},"claude-sonnet-4-5[1m]":{"inputTokens":900000,"outputTokens":50000})");
  EXPECT_EQ(claude_project_model(close, "c:/work/proj"), "claude-sonnet-4-5[1m]");
  const std::string far = state_with(
      R"("claude-opus-4-1":{"inputTokens":1000000},"claude-sonnet-4-5[1m]":{"inputTokens":850000})");
  EXPECT_EQ(claude_project_model(far, "c:/work/proj"), "claude-opus-4-1");
  // The name rules this out, not the small figure: 5 tokens are enough for "a" below.
  EXPECT_EQ(claude_project_model(state_with(R"("claude-3-5-haiku":{"inputTokens":5})"), "c:/work/proj"),
            std::nullopt);
  // Equal totals keep the first in name order; bad figures count zero.
  EXPECT_EQ(
      claude_project_model(state_with(R"("b":{"inputTokens":5},"a":{"inputTokens":5,"outputTokens":-3})"),
                           "c:/work/proj"),
      "a");
  EXPECT_EQ(claude_project_model(state_with(R"("a":1)"), "c:/other"), std::nullopt);
  EXPECT_EQ(claude_project_model("not json", "c:/work/proj"), std::nullopt);
}

TEST(ClaudePromptHistory, FiltersByProject) {
  const std::string history =
      R"({"display":"  fix tests  ","project":"/Work/\u00c9t\u00e9","timestamp":1750000000000,"sessionId":"s1"})"
      "\n"
      R"({"display":"/compact","project":"/work/\u00e9t\u00e9/","timestamp":2})"
      "\n"
      R"({"display":"other","project":"/elsewhere","timestamp":3})"
      "\n"
      R"({"display":"late","project":"/work/\u00e9t\u00e9","timestamp":"soon","sessionId":""})"
      "\n"
      R"({"display":"float","project":"/work/\u00e9t\u00e9","timestamp":1.5})"
      "\n"
      R"({"display":"cut","project":"/work/)";
  // Without slash commands three entries remain, in file order; the other project and the cut last
  // line drop out. Passing true adds /compact.
  const std::vector<PromptEntry> entries = claude_prompt_history(history, "/work/\u00e9t\u00e9", false);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (PromptEntry{1750000000000, "fix tests", "s1"}));
  EXPECT_EQ(entries[1], (PromptEntry{std::nullopt, "late", std::nullopt}));
  EXPECT_EQ(entries[2].timestamp_ms, std::nullopt);
  EXPECT_EQ(claude_prompt_history(history, "/work/\u00e9t\u00e9", true).size(), 4u);
}

}  // namespace
}  // namespace velbrin::project_view
