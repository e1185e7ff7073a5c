#include <gtest/gtest.h>

#include <fstream>

#include "agent_usage/claude_usage.h"
#include "agent_usage/codex_config.h"
#include "agent_usage/codex_usage.h"
#include "http_fetch/http_fetch.h"
#include "testing/http_stub_server.h"
#include "testing/temp_folder.h"

namespace velbrin::agent_usage {
namespace {

namespace fs = std::filesystem;
using http_test::HttpStubServer;
using testing_support::TempFolder;
const http_fetch::HttpTransport kFetch = http_fetch::http_fetch;

void write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ParseClaudeUsage, WindowsAndResetTimes) {
  const ClaudeUsage usage = parse_claude_usage(
      R"({"five_hour":{"utilization":42.5,"resets_at":"2025-06-01T10:00:00.900Z"},"seven_day":null})");
  EXPECT_EQ(usage.five_hour_pct, 42.5f);
  EXPECT_EQ(usage.five_hour_reset_at, 1748772000);
  EXPECT_EQ(usage.week_pct, 0.0f);
  EXPECT_EQ(usage.week_reset_at, std::nullopt);
  EXPECT_EQ(parse_claude_usage(R"({"seven_day":{"utilization":3,"resets_at":1750000000}})").week_reset_at,
            1750000000);
  EXPECT_EQ(parse_claude_usage(R"({"seven_day":{"resets_at":1750000000000}})").week_reset_at, 1750000000);
  EXPECT_EQ(parse_claude_usage(R"({"seven_day":{"resets_at":1750000000.0}})").week_reset_at, std::nullopt);
  EXPECT_EQ(parse_claude_usage(R"({"seven_day":{"resets_at":18446744073709551615}})").week_reset_at,
            std::nullopt);
  EXPECT_EQ(parse_claude_usage("not json"), ClaudeUsage{});
}

TEST(ClaudeUsageRequest, SendsTheTokenOnlyToTheApi) {
  HttpStubServer server(200, R"({"five_hour":{"utilization":10}})");
  const auto usage = claude_usage_request("tok-1", server.url(), kFetch);
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->five_hour_pct, 10.0f);
  const std::string sent = server.requests().at(0);
  EXPECT_TRUE(sent.starts_with("GET /api/oauth/usage ")) << sent;
  for (const char* header : {"Authorization: Bearer tok-1\r\n", "anthropic-beta: oauth-2025-04-20\r\n",
                             "User-Agent: claude-code/2.1.0\r\n", "Accept: application/json\r\n"}) {
    EXPECT_NE(sent.find(header), std::string::npos) << header;
  }
  HttpStubServer denied(401, "{}");
  EXPECT_EQ(claude_usage_request("tok-1", denied.url(), kFetch), std::nullopt);
  HttpStubServer garbage(200, "<html>");
  EXPECT_EQ(claude_usage_request("tok-1", garbage.url(), kFetch), ClaudeUsage{});
  EXPECT_EQ(claude_usage_request("", garbage.url(), kFetch), std::nullopt);
  EXPECT_EQ(garbage.requests().size(), 1u);  // the empty token sent nothing
}

TEST(ClaudeUsageCredentials, ReadsTheAccessToken) {
  TempFolder config;
  write(config.path() / ".credentials.json", R"({"claudeAiOauth":{"accessToken":"abc","refreshToken":"r"}})");
  EXPECT_EQ(claude_access_token(config.path()), "abc");
  ASSERT_TRUE(claude_usage_credentials(config.path()));
  EXPECT_EQ(claude_usage_credentials(config.path())->base_url, kAnthropicApiBase);
  write(config.path() / ".credentials.json", R"({"claudeAiOauth":{"accessToken":""}})");
  EXPECT_EQ(claude_usage_credentials(config.path()), std::nullopt);
  EXPECT_EQ(claude_account_usage(config.path(), kFetch), std::nullopt);
  EXPECT_EQ(claude_access_token(config.path() / "none"), std::nullopt);
}

TEST(ReadCodexConfig, ModelEffortAndWindow) {
  TempFolder home;
  write(home.path() / "config.toml",
        "\xEF\xBB\xBFmodel = \"gpt-5\"\nmodel_reasoning_effort = \"high\"\nmodel_context_window = 300000\n");
  write(home.path() / "models_cache.json",
        R"({"models":[{"slug":"gpt-5","max_context_window":272000,"effective_context_window_percent":95},
                      {"slug":"gpt-4","context_window":400000}]})");
  EXPECT_EQ(read_codex_config(home.path()), (CodexConfig{258400, "gpt-5", "high"}));
  write(home.path() / "config.toml", "model = \"gpt-4\"\nmodel_context_window = 0\n");
  EXPECT_EQ(read_codex_config(home.path()), (CodexConfig{400000, "gpt-4", std::nullopt}));
  write(home.path() / "config.toml", "model = \"unlisted\"\nmodel_context_window = 1000\n");
  EXPECT_EQ(read_codex_config(home.path()).context_window, 1000u);
  write(home.path() / "config.toml", "model = \"gpt-5\"\nmodel_context_window = \"big\"\n");
  EXPECT_EQ(read_codex_config(home.path()), CodexConfig{});
  write(home.path() / "config.toml", "[profiles.x]\nmodel = \"gpt-5\"\nmodel_reasoning_effort = \"low\"\n");
  EXPECT_EQ(read_codex_config(home.path()), CodexConfig{});
}

// The models Codex lists in its own picker, by its priority, with the efforts each accepts.
TEST(ReadCodexModels, ListsThePickersModelsByPriority) {
  EXPECT_EQ(read_codex_models(fs::path(VELBRIN_TEST_FIXTURES) / "codex_home"),
            (std::vector<CodexModel>{{"gpt-6.2-sol", {"low", "high", "ultra"}},
                                     {"gpt-6-luna", {}},
                                     {"gpt-5.5", {"low", "medium", "high", "xhigh"}}}));
  TempFolder home;
  EXPECT_EQ(read_codex_models(home.path()), std::nullopt);
  for (const char* text : {R"({"models":{}})", "[]", "not json"}) {
    write(home.path() / "models_cache.json", text);
    EXPECT_EQ(read_codex_models(home.path()), std::nullopt) << text;
  }
  write(home.path() / "models_cache.json", R"({"models":[{"slug":"x","visibility":"hide"}]})");
  EXPECT_EQ(read_codex_models(home.path()), std::vector<CodexModel>{});
}

TEST(CodexChatGptBaseUrl, OverridesAndNormalises) {
  EXPECT_EQ(codex_chatgpt_base_url_from(std::nullopt), "https://chatgpt.com/backend-api");
  EXPECT_EQ(codex_chatgpt_base_url_from("chatgpt_base_url = 'https://chatgpt.com/'\n"),
            "https://chatgpt.com/backend-api");
  EXPECT_EQ(codex_chatgpt_base_url_from("[x]\nchatgpt_base_url = \"http://proxy.test/api//\""),
            "http://proxy.test/api");
  EXPECT_EQ(
      codex_chatgpt_base_url_from("# chatgpt_base_url = \"http://a\"\nmy_chatgpt_base_url = \"http://b\"\n"
                                  "chatgpt_base_url = \"\"\n"),
      "https://chatgpt.com/backend-api");
  EXPECT_EQ(codex_chatgpt_base_url_from("chatgpt_base_url = \"https://chatgpt.com.evil.test\""),
            "https://chatgpt.com.evil.test");
}

TEST(ParseCodexAuth, KeysAndTokens) {
  EXPECT_EQ(parse_codex_auth(R"({"OPENAI_API_KEY":"   ","tokens":{"access_token":"t","account_id":"a"}})"),
            (CodexAuth{"t", "a"}));
  EXPECT_EQ(parse_codex_auth(R"({"OPENAI_API_KEY":"sk-1","tokens":{"access_token":"t"}})"),
            (CodexAuth{"sk-1", std::nullopt}));
  EXPECT_EQ(parse_codex_auth(R"({"tokens":{"accessToken":"t","accountId":"a"}})"), (CodexAuth{"t", "a"}));
  EXPECT_EQ(parse_codex_auth(R"({"tokens":{"access_token":5,"accessToken":"t"}})"), std::nullopt);
  EXPECT_EQ(parse_codex_auth(R"({"tokens":{"access_token":"t","account_id":""}})"),
            (CodexAuth{"t", std::nullopt}));
  EXPECT_EQ(parse_codex_auth("[]"), std::nullopt);
}

TEST(ParseCodexUsage, SlotsByWindowLength) {
  const CodexUsage weekly = parse_codex_usage(
      R"({"rate_limit":{"primary_window":{"limit_window_seconds":604800,"used_percent":12,"reset_at":-5}}})");
  EXPECT_EQ(weekly.week, (CodexUsageWindow{12.0f, std::nullopt}));
  EXPECT_EQ(weekly.five_hour, CodexUsageWindow{});
  const CodexUsage both = parse_codex_usage(
      R"({"rate_limit":{"primary_window":{"used_percent":50.5,"reset_at":1700000000},"secondary_window":{"used_percent":3}}})");
  EXPECT_EQ(both.five_hour, (CodexUsageWindow{50.5f, 1700000000}));
  EXPECT_EQ(both.week, (CodexUsageWindow{3.0f, std::nullopt}));
  EXPECT_EQ(parse_codex_usage("null"), CodexUsage{});
}

TEST(CodexUsageRequest, NeedsAnAccountAndSendsTheHeaders) {
  HttpStubServer server(200, R"({"rate_limit":{"primary_window":{"used_percent":1}}})");
  const std::string base = server.url("/backend-api");
  EXPECT_EQ(codex_usage_request(CodexAuth{"sk-1", std::nullopt}, base, kFetch), std::nullopt);
  EXPECT_TRUE(server.requests().empty());
  const auto usage = codex_usage_request(CodexAuth{"tok", "acct"}, base, kFetch);
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->five_hour.used_percent, 1.0f);
  const std::string sent = server.requests().at(0);
  EXPECT_TRUE(sent.starts_with("GET /backend-api/wham/usage ")) << sent;
  EXPECT_NE(sent.find("ChatGPT-Account-Id: acct\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Authorization: Bearer tok\r\n"), std::string::npos);
  HttpStubServer failing(500, "{}");
  EXPECT_EQ(codex_usage_request(CodexAuth{"tok", "acct"}, failing.url(), kFetch), std::nullopt);
}

TEST(QueryCodexUsage, FollowsTheConfiguredBase) {
  HttpStubServer server(200, "null");
  TempFolder home;
  write(home.path() / "auth.json", R"({"tokens":{"access_token":"t","account_id":"a"}})");
  write(home.path() / "config.toml", "chatgpt_base_url = \"" + server.url("/b/") + "\"\n");
  EXPECT_EQ(query_codex_usage(home.path(), kFetch), CodexUsage{});
  EXPECT_TRUE(server.requests().at(0).starts_with("GET /b/wham/usage "));
  EXPECT_EQ(query_codex_usage(std::nullopt, kFetch), std::nullopt);
}

}  // namespace
}  // namespace velbrin::agent_usage
