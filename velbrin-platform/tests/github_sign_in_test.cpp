#include "providers/github_sign_in.h"

#include <gtest/gtest.h>

#include "testing/http_stub_server.h"

namespace velbrin::providers {
namespace {

using http_test::HttpStubServer;

GitHubHosts hosts_at(const HttpStubServer& server) {
  return GitHubHosts{server.url(), server.url("/api"), server.url("/copilot"), "Iv1.0123456789abcdef"};
}

template <class T>
std::string error_of(const expected<T, OAuthError>& result) {
  return result ? "ok" : oauth_error_text(result.error());
}

TEST(RequestDeviceCode, ReadsTheAnswer) {
  HttpStubServer server(
      200, R"({"device_code":"dc","user_code":"AB-12","verification_uri":"https://v.test","interval":-1})");
  const auto code = request_device_code(hosts_at(server));
  ASSERT_TRUE(code) << error_of(code);
  EXPECT_EQ(*code, (DeviceCode{"dc", "AB-12", "https://v.test", std::chrono::seconds(5),
                               std::chrono::seconds(900)}));
  const std::string sent = server.requests().at(0);
  EXPECT_TRUE(sent.starts_with("POST /login/device/code ")) << sent;
  EXPECT_NE(sent.find("User-Agent: velbrin/0.1.10\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_NE(sent.find("client_id=Iv1.0123456789abcdef&scope=read%3Auser"), std::string::npos) << sent;

  HttpStubServer missing(200, R"({"device_code":"dc","verification_uri":"v","interval":2.5})");
  EXPECT_EQ(error_of(request_device_code(hosts_at(missing))), "parse error: missing string field user_code");
  HttpStubServer array(200, "[]");
  EXPECT_EQ(error_of(request_device_code(hosts_at(array))), "parse error: missing string field device_code");
  HttpStubServer rejected(422, "{}");
  EXPECT_EQ(error_of(request_device_code(hosts_at(rejected))),
            "network error: HTTP 422 Unprocessable Entity");
}

TEST(PollAccessToken, Outcomes) {
  struct Case {
    int status;
    const char* body;
    PollOutcome outcome;
  };
  const Case cases[] = {
      {400, R"({"error":"authorization_pending"})", poll_outcome::Pending{}},
      {200, R"({"access_token":"gho_x","error":"slow_down"})", poll_outcome::Authorized{"gho_x"}},
      {200, R"({"error":"slow_down","interval":15})", poll_outcome::SlowDown{std::chrono::seconds(15)}},
      {200, R"({"error":"slow_down"})", poll_outcome::SlowDown{std::chrono::seconds(10)}},
      {200, R"({"error":"slow_down","interval":18446744073709551615})",
       poll_outcome::SlowDown{std::chrono::seconds::max()}},
      {200, R"({"error":"access_denied"})", poll_outcome::Denied{}},
      {200, R"({"error":"expired_token"})", poll_outcome::Expired{}},
      {200, R"({"error":"incorrect_client_credentials"})",
       poll_outcome::Failed{"incorrect_client_credentials"}},
      {200, "ok", poll_outcome::Failed{"invalid JSON: ok"}},
      {200, "[1]", poll_outcome::Failed{"unrecognized response: [1]"}},
  };
  for (const Case& c : cases) {
    HttpStubServer server(c.status, c.body);
    EXPECT_EQ(poll_access_token("dc", hosts_at(server)), c.outcome) << c.body;
    EXPECT_NE(server.requests().at(0).find(
                  "&device_code=dc&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"),
              std::string::npos);
  }
}

TEST(FetchGithubUser, Login) {
  HttpStubServer server(200, R"({"login":"octo"})");
  EXPECT_EQ(fetch_github_user("gho", hosts_at(server)), "octo");
  EXPECT_NE(server.requests().at(0).find("Authorization: Bearer gho\r\n"), std::string::npos);
  HttpStubServer none(200, "{}");
  EXPECT_EQ(error_of(fetch_github_user("gho", hosts_at(none))), "parse error: missing login field");
}

TEST(ExchangeCopilotToken, OneRequestAndItsFailures) {
  HttpStubServer server(200,
                        R"({"token":"cop","expires_at":1700000000,"endpoints":{"api":"https://x.test//"}})");
  const auto token = exchange_copilot_token("gho", hosts_at(server));
  ASSERT_TRUE(token);
  EXPECT_EQ(token->api_endpoint, "https://x.test//");
  EXPECT_EQ(token->expires_at, std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.requests()[0].starts_with("GET /api/copilot_internal/v2/token "));
  HttpStubServer bare(200, R"({"token":"cop"})");
  const auto plain = exchange_copilot_token("gho", hosts_at(bare));
  EXPECT_EQ(plain->expires_at, std::chrono::system_clock::time_point{});
  EXPECT_EQ(plain->api_endpoint, std::nullopt);
  HttpStubServer forbidden(403, "");
  EXPECT_EQ(error_of(exchange_copilot_token("gho", hosts_at(forbidden))), "auth error: HTTP 403 Forbidden");
  EXPECT_EQ(forbidden.requests().size(), 1u);
  HttpStubServer broken(500, "");
  EXPECT_EQ(error_of(exchange_copilot_token("gho", hosts_at(broken))),
            "network error: HTTP 500 Internal Server Error");
}

TEST(ListCopilotModels, IdsInOrder) {
  HttpStubServer server(200, R"({"data":[{"name":"x"},"s",{"id":"gpt"},{"id":"gpt"}]})");
  const auto models = list_copilot_models(CopilotToken{"cop", server.url("/base//"), {}}, hosts_at(server));
  ASSERT_TRUE(models);
  EXPECT_EQ(*models, (std::vector<std::string>{"gpt", "gpt"}));
  const std::string sent = server.requests().at(0);
  EXPECT_TRUE(sent.starts_with("GET /base/models ")) << sent;
  EXPECT_NE(sent.find("Copilot-Integration-Id: vscode-chat\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Authorization: Bearer cop\r\n"), std::string::npos);
  HttpStubServer object(200, R"({"data":{}})");
  EXPECT_EQ(error_of(list_copilot_models(CopilotToken{"cop", std::nullopt, {}}, hosts_at(object))),
            "parse error: missing data array");
  EXPECT_TRUE(object.requests().at(0).starts_with("GET /copilot/models "));
}

}  // namespace
}  // namespace velbrin::providers
