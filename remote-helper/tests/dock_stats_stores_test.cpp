// dock_stats against the agents' stores and usage services as they are found on a host: an
// OpenCode database, Claude Code's and Codex's sign-ins, and the host's curl.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "helper_program/curl_transport.h"
#include "helper_program/dock_stats.h"
#include "helper_test_support.h"
#include "testing/http_stub_server.h"
#include "testing/opencode_store_fixture.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;
using Extra = std::map<std::string, std::string>;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(CurlConfig, TheWholeRequestGoesInTheConfiguration) {
  http_fetch::HttpRequest request;
  request.url = "https://usage.test/api?a=[1]";
  request.headers = {{"Authorization", "Bearer t\"k\\n"}, {"X-Line", "a\nb\rc\td"}};
  request.timeout = std::chrono::milliseconds(2500);
  request.body_limit = 1000;
  EXPECT_EQ(curl_config(request),
            "url = \"https://usage.test/api?a=[1]\"\n"
            "request = \"GET\"\n"
            "header = \"Authorization: Bearer t\\\"k\\\\n\"\n"
            "header = \"X-Line: a\\nb\\rc\\td\"\n"
            "silent\ngloboff\n"
            "max-time = 2.500\n"
            "max-filesize = 1000\n"
            "write-out = \"\\n%{http_code}\"\n");
}

TEST(CurlOutput, BodyThenStatus) {
  struct Case {
    std::string_view output;
    std::optional<std::pair<long, std::string>> answer;
  };
  const Case cases[] = {
      {"{\"a\":1}\n200", {{200, "{\"a\":1}"}}},
      {"line one\nline two\n\n404", {{404, "line one\nline two\n"}}},
      {"\n204", {{204, ""}}},
      {"\n000", std::nullopt},  // no answer came
      {"200", std::nullopt},
      {"body\n2oo", std::nullopt},
      {"body\n", std::nullopt},
      {"0123456789abcdefghij\n200", {{200, "0123456789abcdefghij"}}},  // exactly the limit
      {"0123456789abcdefghijX\n200", std::nullopt},                    // past the limit of 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output));
    const auto parsed = parse_curl_output(c.output, 20);
    ASSERT_EQ(parsed.has_value(), c.answer.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->status, c.answer->first);
      EXPECT_EQ(parsed->body, c.answer->second);
    }
  }
}

// A stand-in for the host's curl, first on PATH: it keeps its arguments and its standard input,
// then runs `answer` (a shell command) for its output.
struct StandInCurl {
  TempFolder folder;
  fs::path argv_file = folder.path() / "argv";
  fs::path stdin_file = folder.path() / "stdin";
  ScopedVariable path;

  explicit StandInCurl(const std::string& answer)
      : path("PATH", (folder.path() / "bin").string() + ":" + std::getenv("PATH")) {
    const fs::path script = folder.path() / "bin" / "curl";
    write(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argv_file.string() + "'\ncat > '" +
                      stdin_file.string() + "'\n" + answer + "\n");
    ::chmod(script.c_str(), 0755);
  }
  // A fixed body and the status 200.
  static std::string answering(std::string_view body) {
    return "printf '%s\\n200' '" + std::string(body) + "'";
  }
  bool ran() const { return fs::exists(argv_file); }
};

TEST(CurlFetch, AnAnswerThatNeverEndsIsCutAtTheLimit) {
  StandInCurl curl("exec yes");
  http_fetch::HttpRequest request;
  request.url = "https://usage.test/";
  request.body_limit = 4096;
  const auto answer = curl_fetch(request);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "curl failed");
}

constexpr std::string_view kClaudeAnswer =
    R"({"five_hour":{"utilization":42.5,"resets_at":1750000000},"seven_day":{"utilization":7,"resets_at":"2025-06-21T12:00:00Z"}})";

DockStatsPlaces with_curl(const fs::path& home) {
  DockStatsPlaces places = testing::places_in(home);
  places.fetch = curl_fetch;
  return places;
}

TEST(HelperDockStatsUsage, ClaudeCodeWindowsThroughTheHostsCurl) {
  TempFolder home;
  write(home.path() / ".claude" / ".credentials.json", R"({"claudeAiOauth":{"accessToken":"sekrit-token"}})");
  StandInCurl curl(StandInCurl::answering(kClaudeAnswer));
  const auto stats =
      dock_stats({home.path().string(), "", "", {{"tool", "claude_code"}}}, with_curl(home.path()));
  EXPECT_EQ(stats.five_hour_pct, 42.5f);
  EXPECT_EQ(stats.week_pct, 7.0f);
  EXPECT_EQ(stats.extra, (Extra{{"reset_5h", "1750000000"}, {"reset_week", "1750507200"}}));
  // The token travels on curl's standard input only, never on its command line.
  EXPECT_EQ(text_of(curl.argv_file), "-q\n--config\n-\n");
  const std::string config = text_of(curl.stdin_file);
  EXPECT_NE(config.find("url = \"https://api.anthropic.com/api/oauth/usage\"\n"), std::string::npos)
      << config;
  EXPECT_NE(config.find("header = \"Authorization: Bearer sekrit-token\"\n"), std::string::npos) << config;
}

TEST(HelperDockStatsUsage, ClaudeConfigFolderVariableHoldsTheSignIn) {
  TempFolder home;
  write(home.path() / "elsewhere" / ".credentials.json", R"({"claudeAiOauth":{"accessToken":"t2"}})");
  StandInCurl curl(StandInCurl::answering(kClaudeAnswer));
  DockStatsPlaces places = with_curl(home.path());
  const auto without = dock_stats({home.path().string(), "", "", {}}, places);
  EXPECT_FALSE(curl.ran());  // no sign-in in ~/.claude: nothing is asked
  EXPECT_FALSE(without.five_hour_pct);
  places.claude_config_variable = (home.path() / "elsewhere").string();
  EXPECT_EQ(dock_stats({home.path().string(), "", "", {}}, places).five_hour_pct, 42.5f);
}

TEST(HelperDockStatsUsage, NeverAskedWhenSkippedOrForOpenCode) {
  TempFolder home;
  write(home.path() / ".claude" / ".credentials.json", R"({"claudeAiOauth":{"accessToken":"t"}})");
  write(home.path() / ".codex" / "auth.json", R"({"tokens":{"access_token":"t","account_id":"a"}})");
  StandInCurl curl(StandInCurl::answering(kClaudeAnswer));
  for (const Extra& params :
       {Extra{{"tool", "claude_code"}, {"skip_subscription", "1"}},
        Extra{{"tool", "codex"}, {"skip_subscription", "1"}}, Extra{{"tool", "opencode"}}}) {
    const auto stats = dock_stats({home.path().string(), "", "", params}, with_curl(home.path()));
    EXPECT_FALSE(stats.five_hour_pct || stats.week_pct || stats.extra.contains("reset_5h"));
  }
  EXPECT_FALSE(curl.ran());
  // Only exactly "1" skips.
  dock_stats({home.path().string(), "", "", {{"skip_subscription", "yes"}}}, with_curl(home.path()));
  EXPECT_TRUE(curl.ran());
}

TEST(HelperDockStatsUsage, CodexWindowsFromALoopbackServiceThroughRealCurl) {
  http_test::HttpStubServer service(
      200,
      R"({"rate_limit":{"primary_window":{"limit_window_seconds":18000,"used_percent":12.5,"reset_at":1750000100},)"
      R"("secondary_window":{"limit_window_seconds":604800,"used_percent":60}}})");
  TempFolder home;
  write(home.path() / ".codex" / "auth.json", R"({"tokens":{"access_token":"tok-9","account_id":"acct-9"}})");
  write(home.path() / ".codex" / "config.toml",
        "chatgpt_base_url = \"" + service.url("/backend-api") + "\"\n");
  const auto stats = dock_stats({home.path().string(), "", "", {{"tool", "codex"}}}, with_curl(home.path()));
  EXPECT_EQ(stats.five_hour_pct, 12.5f);
  EXPECT_EQ(stats.week_pct, 60.0f);
  EXPECT_EQ(stats.extra.at("reset_5h"), "1750000100");
  EXPECT_FALSE(stats.extra.contains("reset_week"));
  ASSERT_EQ(service.requests().size(), 1u);
  const std::string sent = service.requests()[0];
  EXPECT_TRUE(sent.starts_with("GET /backend-api/wham/usage ")) << sent;
  EXPECT_NE(sent.find("Authorization: Bearer tok-9\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("ChatGPT-Account-Id: acct-9\r\n"), std::string::npos) << sent;

  http_test::HttpStubServer refusing(401, "{}");
  write(home.path() / ".codex" / "config.toml", "chatgpt_base_url = \"" + refusing.url() + "\"\n");
  const auto refused =
      dock_stats({home.path().string(), "", "", {{"tool", "codex"}}}, with_curl(home.path()));
  EXPECT_FALSE(refused.five_hour_pct || refused.week_pct || refused.extra.contains("reset_5h"));
}

struct OpenCodeHome {
  TempFolder home;
  OpenCodeHome() {
    EXPECT_EQ(testing_support::write_opencode_store(home.path()), "");
    // A sign-in that must not be used for OpenCode.
    write(home.path() / ".claude" / ".credentials.json", R"({"claudeAiOauth":{"accessToken":"t"}})");
  }
  helper_wire::DockStatsWire stats(std::string session_id, Extra params) const {
    params["tool"] = "opencode";
    return dock_stats({"/srv/app/", std::move(session_id), "", std::move(params)},
                      testing::places_in(home.path()));
  }
};

TEST(HelperDockStatsOpenCode, TheSessionOfTheLaunchWithItsFacts) {
  const OpenCodeHome h;
  const auto stats = h.stats("", {{"opencode_not_before_ms", "+9000"}});
  EXPECT_EQ(stats.used_tokens, 135u);
  EXPECT_EQ(stats.limit_tokens, 400000u);
  EXPECT_EQ(stats.extra, (Extra{{"opencode_action", "Bash \u00b7 git status --short"},
                                {"opencode_effort", "high"},
                                {"opencode_model", "GPT X"},
                                {"opencode_session_id", "s-new"},
                                {"opencode_summary", "Refactor storage layer"},
                                {"opencode_task", "make the build faster"},
                                {"opencode_updated_at_ms", "9000"}}));
  EXPECT_FALSE(stats.five_hour_pct || stats.week_pct);
}

TEST(HelperDockStatsOpenCode, ChosenByTitleOrIdAndAbsentWithoutAStore) {
  const OpenCodeHome h;
  // The pane's title names the older session; a launch time that is not a number counts as 0.
  EXPECT_EQ(
      h.stats("", {{"opencode_terminal_title", "OC | Fix the parser"}, {"opencode_not_before_ms", "soon"}})
          .extra.at("opencode_session_id"),
      "s-old");
  const auto by_id = h.stats("s-old", {});
  EXPECT_EQ(by_id.extra.at("opencode_session_id"), "s-old");
  EXPECT_EQ(by_id.extra.at("opencode_updated_at_ms"), "2000");
  EXPECT_FALSE(by_id.used_tokens || by_id.limit_tokens);                         // no assistant message yet
  EXPECT_EQ(h.stats("", {{"opencode_not_before_ms", "99999"}}).extra, Extra{});  // nothing started since

  TempFolder empty;
  const auto none =
      dock_stats({"/srv/app", "", "", {{"tool", "opencode"}}}, testing::places_in(empty.path()));
  EXPECT_EQ(none.extra, Extra{});
  EXPECT_FALSE(none.used_tokens);
}

}  // namespace
}  // namespace velbrin::helper_program
