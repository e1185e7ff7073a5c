/*
 * Tests the balance query of a provider in three stages: choosing the URL, reading the JSON
 * answer, and the whole request against a local stub server. Failures are compared as text, whose
 * start tells authentication, network and parse errors apart. The stub servers make the HTTP cases
 * independent of any real provider.
 */
#include "providers/provider_balance.h"

#include <gtest/gtest.h>

#include "testing/http_stub_server.h"

namespace velbrin::providers {
namespace {

using http_test::HttpStubServer;

// The fixed unit is not read from the answer; parsing passes on the unit it is given.
ProviderEntry entry(ProviderKind kind, std::string base_url = "", std::string endpoint = "") {
  ProviderEntry e;
  e.id = "p";
  e.kind = kind;
  e.base_url = std::move(base_url);
  e.balance_endpoint = std::move(endpoint);
  e.balance_unit = "USD";
  return e;
}

std::string error_text(const expected<ProviderBalance, ProviderError>& result) {
  return result ? "ok" : provider_error_text(result.error());
}

// A configured endpoint wins over the base URL. Without one, only the OpenAI-compatible kind gets
// a URL, built from the base after its trailing slashes are removed; a base of nothing but slashes
// leaves just the path.
TEST(BalanceUrl, EndpointOrOpenAiBilling) {
  EXPECT_EQ(balance_url(entry(ProviderKind::OpenAiCompatible, "https://api.test/v1//")),
            "https://api.test/v1/dashboard/billing/usage");
  EXPECT_EQ(balance_url(entry(ProviderKind::OpenAiCompatible, "//")), "/dashboard/billing/usage");
  EXPECT_EQ(balance_url(entry(ProviderKind::OpenAiCompatible, "https://a.test", "https://b.test/credits")),
            "https://b.test/credits");
  for (ProviderKind kind : {ProviderKind::Anthropic, ProviderKind::Bedrock, ProviderKind::Vertex,
                            ProviderKind::GitHubCopilot, ProviderKind::Custom}) {
    EXPECT_EQ(balance_url(entry(kind, "https://a.test")), std::nullopt);
    EXPECT_EQ(error_text(query_provider_balance(entry(kind, "https://a.test"), "key")),
              "balance query not supported");
    // The kind is unsupported here too, yet the missing key is reported, so the key is checked
    // first.
    EXPECT_EQ(error_text(query_provider_balance(entry(kind), "")), "no API key configured");
  }
}

TEST(ParseBalanceResponse, Shapes) {
  struct Case {
    const char* body;
    std::optional<double> total;
    std::optional<double> remaining;
  };
  // `balance` beats `remaining`, and granted minus used gives 18 - 4.5 = 13.5. A `data` object
  // replaces the top level entirely, so the total of 1 is ignored, but a `data` array is passed
  // over. Negative balances are kept.
  const Case cases[] = {
      {R"({"total":100,"remaining":25})", 100, 25},
      {R"({"remaining":25,"balance":30})", std::nullopt, 30},
      {R"({"total_granted":18,"total_used":4.5})", 18, 13.5},
      {R"({"data":{"balance":7},"total":1,"remaining":1})", std::nullopt, 7},
      {R"({"data":[1],"balance":-2})", std::nullopt, -2},
  };
  for (const Case& c : cases) {
    const auto balance = parse_balance_response(c.body, "USD");
    ASSERT_TRUE(balance) << c.body;
    EXPECT_EQ(balance->total, c.total) << c.body;
    EXPECT_EQ(balance->remaining, c.remaining) << c.body;
    EXPECT_EQ(balance->unit, "USD");
  }
  // A total alone is not enough, since what remains is unknown. Numbers written as strings are not
  // converted.
  EXPECT_EQ(error_text(parse_balance_response(R"({"total":100})", "")),
            R"(parse error: unrecognized response: {"total":100})");
  EXPECT_EQ(error_text(parse_balance_response("{}", "")), "parse error: unrecognized response: {}");
  EXPECT_EQ(error_text(parse_balance_response(R"({"balance":"7"})", "")),
            R"(parse error: unrecognized response: {"balance":"7"})");
  EXPECT_EQ(error_text(parse_balance_response("[1]", "")), "parse error: response is not an object");
  EXPECT_EQ(error_text(parse_balance_response("3", "")), "parse error: response is not an object");
  EXPECT_TRUE(error_text(parse_balance_response("{", "")).starts_with("parse error: "));
}

TEST(QueryProviderBalance, AgainstAStubServer) {
  HttpStubServer ok(200, R"({"total":10,"remaining":4})");
  // The Custom kind, refused above, works once it has an endpoint.
  const auto balance = query_provider_balance(entry(ProviderKind::Custom, "", ok.url("/credits")), "sk-9");
  ASSERT_TRUE(balance) << error_text(balance);
  EXPECT_EQ(balance->remaining, 4.0);
  const std::string sent = ok.requests().at(0);
  EXPECT_TRUE(sent.starts_with("GET /credits ")) << sent;
  EXPECT_NE(sent.find("Authorization: Bearer sk-9\r\n"), std::string::npos);
  EXPECT_EQ(sent.find("User-Agent"), std::string::npos);

  // Status 403 counts as an authentication error, while 502 is put down to the network.
  HttpStubServer forbidden(403, "");
  EXPECT_EQ(error_text(query_provider_balance(entry(ProviderKind::Custom, "", forbidden.url()), "k")),
            "auth error: HTTP 403 Forbidden");
  HttpStubServer bad_gateway(502, "");
  EXPECT_EQ(error_text(query_provider_balance(entry(ProviderKind::Custom, "", bad_gateway.url()), "k")),
            "network error: HTTP 502 Bad Gateway");
  // Five MiB of spaces arrive with status 200 but give a network error, not a parse error, so the
  // size is refused before any parsing.
  HttpStubServer huge(200, std::string(5u << 20, ' '));
  EXPECT_TRUE(error_text(query_provider_balance(entry(ProviderKind::Custom, "", huge.url()), "k"))
                  .starts_with("network error: "));
  EXPECT_TRUE(error_text(query_provider_balance(entry(ProviderKind::Custom, "", "not a url"), "k"))
                  .starts_with("network error: "));
}

}  // namespace
}  // namespace velbrin::providers
