#include "remote/prompt_history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "remote/shell_quote.h"
#include "remote/status_script.h"
#include "testing/temp_folder.h"

namespace velbrin::remote {
namespace {

namespace fs = std::filesystem;

std::string run_shell(const std::string& script, const fs::path& home) {
  const std::string command = "HOME='" + home.string() + "' CODEX_HOME= sh -c " + remote::shell_quote(script);
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

TEST(RemoteHistoryScripts, RunUnderAPosixShell) {
  testing_support::TempFolder home;
  const std::string project = "/work/my \"app\"";
  fs::create_directories(home.path() / ".claude");
  std::ofstream(home.path() / ".claude" / "history.jsonl")
      << R"({"display":"one","project":"/work/my "app"","timestamp":1})"
      << "\n"
      << R"({"display":"other","project":"/elsewhere","timestamp":2})"
      << "\n";
  const std::string claude_output = run_shell(claude_prompt_script(project), home.path());
  EXPECT_EQ(claude_output.find("other"), std::string::npos);
  EXPECT_NE(claude_output.find("\"display\":\"one\""), std::string::npos) << claude_output;

  // CODEX_HOME set but empty falls back to ~/.codex.
  const fs::path day = home.path() / ".codex" / "sessions" / "2025" / "05" / "01";
  fs::create_directories(day);
  const std::string id = "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
  std::ofstream(day / ("rollout-" + id + ".jsonl"))
      << R"({"payload":{"id":"x","cwd":"/work/plain"}})"
      << "\n"
      << R"({"timestamp":"2025-01-01T00:00:00Z","payload":{"type":"user_message","message":"remote prompt"}})"
      << "\n"
      // Today's form: the prompt only as a completed item.
      << R"({"timestamp":"2025-01-01T00:01:00Z","type":"event_msg","payload":{"type":"item_completed",)"
      << R"("turn_id":"t2","item":{"type":"UserMessage","id":"i1","content":[{"type":"text","text":"item prompt"}]}}})"
      << "\n";
  const std::string codex_output = run_shell(codex_prompt_script("/work/plain"), home.path());
  const auto entries = codex_prompts_from_output(codex_output, false);
  ASSERT_EQ(entries.size(), 2u) << codex_output;
  EXPECT_EQ(entries[0].text, "remote prompt");
  EXPECT_EQ(entries[0].session_id, id);
  EXPECT_EQ(entries[1].text, "item prompt");
  EXPECT_TRUE(
      codex_prompts_from_output(run_shell(codex_prompt_script("/work/other"), home.path()), false).empty());
}

TEST(RemoteCodexHistory, OldestSectionFirst) {
  const std::string output =
      "===VELBRIN-TXFILE:rollout-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl===\n"
      R"({"payload":{"type":"user_message","message":"newer"}})"
      "\n\n===VELBRIN-TXFILE:no-id.jsonl===\n"
      R"({"payload":{"type":"user_message","message":"older"}})"
      "\n";
  const auto entries = codex_prompts_from_output(output, false);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "older");
  EXPECT_EQ(entries[0].session_id, std::nullopt);
  EXPECT_EQ(entries[1].session_id, "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
}

}  // namespace
}  // namespace velbrin::remote
