/*
 * Runs session listing and dock statistics against throwaway home folders filled with hand-written
 * transcripts, rollouts and configuration files. The tests write their files first, then call
 * list_agent_sessions or dock_stats with that folder as the home and compare the typed answer;
 * only the home folder lookup goes through the process environment instead. The Codex tests share
 * a fixture whose write adds rollouts and whose stats asks about them. Several checks rest on the
 * difference between a known zero and an empty optional.
 */
#include "helper_program/session_lists.h"

#include <gtest/gtest.h>

#include <fstream>

#include "helper_program/dock_stats.h"
#include "helper_test_support.h"
#include "project_view/claude_code/claude_store.h"
#include "testing/temp_folder.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;
namespace hw = helper_wire;

TEST(HelperSessionLists, ClaudeCodeSessionsFromTheHomeFolder) {
  testing_support::TempFolder temp;
  const std::string project = "/work/proj";
  auto folder = temp.path() / ".claude/projects" / project_view::claude_project_dir_name(project);
  fs::create_directories(folder);
  // The stream is a temporary, so it is flushed and closed at the semicolon; the listing and the
  // file_size check below both see the full file.
  std::ofstream(folder / "s1.jsonl")
      << R"({"type":"user","message":{"role":"user","content":"fix the build"}})"
      << "\n";
  auto answer = list_agent_sessions(hw::AgentTool::ClaudeCode, temp.path().string(), project);
  const auto* sessions = std::get_if<hw::response::Sessions>(&answer);
  ASSERT_TRUE(sessions) << hw::render(answer);
  ASSERT_EQ(sessions->items.size(), 1u);
  EXPECT_EQ(sessions->items[0].tool, hw::AgentTool::ClaudeCode);
  EXPECT_EQ(sessions->items[0].id, "s1");
  EXPECT_EQ(sessions->items[0].size_bytes, fs::file_size(folder / "s1.jsonl"));

  // A project with no transcript folder gives an error for Claude Code, while Codex with no data
  // of its own gives a successful, empty list.
  auto missing = list_agent_sessions(hw::AgentTool::ClaudeCode, temp.path().string(), "/elsewhere");
  EXPECT_EQ(missing,
            hw::Response(hw::response::Error{{hw::HelperErrorCode::NotFound, "tool not available"}}));
  auto codex = list_agent_sessions(hw::AgentTool::Codex, temp.path().string(), project);
  EXPECT_EQ(codex, hw::Response(hw::response::Sessions{}));
}

TEST(HelperSessionLists, HomeFolder) {
  const char* saved = std::getenv("HOME");
  ::setenv("HOME", "/some/home", 1);
  EXPECT_EQ(helper_home(), "/some/home");
  ::unsetenv("HOME");
  EXPECT_EQ(helper_home(), ".");
  if (saved) ::setenv("HOME", saved, 1);
}

}  // namespace
}  // namespace velbrin::helper_program

namespace velbrin::helper_program {
namespace {

TEST(HelperDockStats, ClaudeCodeTokensFromTheTranscript) {
  testing_support::TempFolder temp;
  const std::string project = (temp.path() / "proj").string();
  auto folder = temp.path() / ".claude/projects" / project_view::claude_project_dir_name(project);
  fs::create_directories(folder);
  std::ofstream(folder / "s1.jsonl")
      << R"({"type":"assistant","message":{"model":"claude-sonnet-4","usage":{"input_tokens":100,)"
      << R"("cache_creation_input_tokens":20,"cache_read_input_tokens":30,"output_tokens":5}}})"
      << "\n";
  helper_wire::request::DockStats request{project, "s1", "", {{"tool", "claude_code"}}};
  auto stats = dock_stats(request, testing::places_in(temp.path()));
  // The project folder itself is never created, so there are no git facts to report.
  EXPECT_FALSE(stats.git);
  // Input and both cache counts add up, 100 + 20 + 30 = 150; the 5 output tokens are left out.
  EXPECT_EQ(stats.used_tokens, 150u);
  EXPECT_EQ(stats.limit_tokens, 200000u);

  // A session that has not written its transcript yet uses nothing of its model's window.
  request.session_id = "not-yet";
  // With no transcript to name a model, the limit follows the one in the request, and the count is
  // a known 0 rather than an empty optional.
  request.model = "claude-opus-4-1";
  stats = dock_stats(request, testing::places_in(temp.path()));
  EXPECT_EQ(stats.used_tokens, 0u);
  EXPECT_EQ(stats.limit_tokens, 1000000u);

  request.params = {{"tool", "opencode"}};
  stats = dock_stats(request, testing::places_in(temp.path()));
  // A count of 0 would fail here: the optional itself must be empty.
  EXPECT_FALSE(stats.used_tokens);
}

}  // namespace
}  // namespace velbrin::helper_program

namespace velbrin::helper_program {
namespace {

// A Codex home with rollouts of the project "/work/p" and a configuration.
struct CodexHome {
  testing_support::TempFolder temp;
  // Initialised from temp, so it must stay declared after it.
  fs::path home = temp.path() / ".codex";

  // Turns a small number into a fixed id of 36 characters, which fits the buffer with its
  // terminator: 1 gives 00000001-0000-7000-8000-000000000001.
  static std::string uuid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-7000-8000-%012x", n, n);
    return text;
  }
  // Writes a rollout whose first line names the session, its start and the project folder. The
  // body follows unchanged, so it must be empty or whole lines of JSON. A second call with the
  // same n overwrites the file.
  fs::path write(int n, std::string_view started, std::string_view body) const {
    fs::create_directories(home / "sessions" / "2025");
    const fs::path path = home / "sessions" / "2025" / ("rollout-x-" + uuid(n) + ".jsonl");
    std::ofstream(path) << R"({"timestamp":")" << started << R"(","type":"session_meta","payload":{"id":")"
                        << uuid(n) << R"(","cwd":"/work/p"}})"
                        << "\n"
                        << body;
    return path;
  }
  hw::DockStatsWire stats(std::string session_id, std::map<std::string, std::string> params) const {
    params["tool"] = "codex";
    return dock_stats({"/work/p", std::move(session_id), "", std::move(params)},
                      testing::places_in(temp.path()));
  }
};

// Each line feeds different facts: the first the task, the second 9 used tokens of a window of
// 100, the third the model and effort. None carries rate limits, so the percentages stay empty.
constexpr std::string_view kBusyRollout =
    R"({"type":"event_msg","payload":{"type":"user_message","message":"fix the parser"}})"
    "\n"
    R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"total_tokens":9},"model_context_window":100}}})"
    "\n"
    R"({"type":"turn_context","payload":{"model":"gpt-5","effort":"low"}})"
    "\n";

TEST(HelperDockStats, CodexFactsOfTheSessionById) {
  CodexHome h;
  const fs::path rollout = h.write(1, "2025-03-01T12:00:00Z", kBusyRollout);
  std::ofstream(h.home / "session_index.jsonl")
      << R"({"id":")" << CodexHome::uuid(1) << R"(","thread_name":"Parser work"})"
      << "\n";
  const hw::DockStatsWire stats = h.stats(CodexHome::uuid(1), {});
  EXPECT_EQ(stats.used_tokens, 9u);
  EXPECT_EQ(stats.limit_tokens, 100u);
  EXPECT_EQ(stats.extra, (std::map<std::string, std::string>{
                             {"codex_effort", "low"},
                             {"codex_model", "gpt-5"},
                             {"codex_rollout_size", std::to_string(fs::file_size(rollout))},
                             {"codex_session_id", CodexHome::uuid(1)},
                             {"codex_task", "fix the parser"},
                             {"codex_thread_name", "Parser work"},
                         }));
  EXPECT_FALSE(stats.five_hour_pct);
  EXPECT_FALSE(stats.week_pct);
}

TEST(HelperDockStats, CodexFreshSessionFoundSinceTheLaunch) {
  CodexHome h;
  h.write(1, "2025-03-01T12:00:05Z", kBusyRollout);  // known before the launch
  h.write(2, "2025-03-01T12:00:03Z", "");
  h.write(3, "2025-03-01T11:00:00Z", "");  // too early
  // 2025-03-01T12:00:00Z
  const std::map<std::string, std::string> launch = {{"codex_not_before_ms", "+1740830400000"},
                                                     {"codex_baseline_ids", CodexHome::uuid(1) + ",,x"}};
  // Rollout 1 starts after the launch but is in the baseline list, and rollout 3 starts an hour
  // before it, which leaves rollout 2, three seconds after. The plus sign in the time and the
  // empty and unknown list entries must not disturb this.
  EXPECT_EQ(h.stats("", launch).extra.at("codex_session_id"), CodexHome::uuid(2));
  // Without a launch time nothing is searched for.
  for (const std::string bad : {"", "abc", "-5", "+"}) {
    EXPECT_EQ(h.stats("", {{"codex_not_before_ms", bad}}).extra, (std::map<std::string, std::string>{}))
        << bad;
  }
}

TEST(HelperDockStats, CodexConfigurationFillsWhatTheRolloutLacks) {
  CodexHome h;
  // An ofstream creates no folders, and write, which does, runs only after the configuration is
  // written.
  fs::create_directories(h.home);
  std::ofstream(h.home / "config.toml") << "model = \"gpt-5-codex\"\nmodel_reasoning_effort = \"high\"\n"
                                        << "model_context_window = 272000\n";
  h.write(1, "2025-03-01T12:00:00Z", "");
  hw::DockStatsWire stats = h.stats(CodexHome::uuid(1), {});
  EXPECT_EQ(stats.used_tokens, 0u);
  EXPECT_EQ(stats.limit_tokens, 272000u);
  EXPECT_EQ(stats.extra.at("codex_model"), "gpt-5-codex");
  EXPECT_EQ(stats.extra.at("codex_effort"), "high");
  // An unknown session still reports the configuration, and no session keys.
  stats = h.stats("unknown", {});
  EXPECT_EQ(stats.limit_tokens, 272000u);
  EXPECT_FALSE(stats.extra.contains("codex_session_id"));
}

TEST(HelperDockStats, CodexHomeVariableWins) {
  CodexHome h;
  const fs::path elsewhere = h.temp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "config.toml") << "model = \"from-variable\"\n";
  // The default .codex folder is never created here, so the model can only come from the folder
  // given as the second argument.
  const hw::DockStatsWire stats = dock_stats({"/work/p", "", "", {{"tool", "codex"}}},
                                             testing::places_in(h.temp.path(), elsewhere.string()));
  EXPECT_EQ(stats.extra.at("codex_model"), "from-variable");
}

}  // namespace
}  // namespace velbrin::helper_program
