// A provider's balance asked of a loopback billing endpoint and kept on its settings row.

#include <gtest/gtest.h>

#include "model_providers/provider_store.h"
#include "provider_fixture.h"

namespace velbrin::provider_test {
namespace {

using http_test::HttpAnswer;
using http_test::HttpStubServer;
using providers::ProviderEntry;
using providers::ProviderKind;

struct BalanceApp : ProviderApp {
  explicit BalanceApp(ProviderEntry entry, std::optional<std::string> key = "sk-balance") {
    if (key) {
      EXPECT_TRUE(secrets->set("provider:" + entry.id, *key));
    }
    app.providers.providers = {std::move(entry)};
    model_providers::rebuild_provider_rows(app, app);
  }
  const app_boot::ProviderRow& row() const { return app.provider_rows.at(0); }
};

ProviderEntry billed_at(std::string endpoint) {
  return ProviderEntry{.id = "acct",
                       .name = "Account",
                       .kind = ProviderKind::Custom,
                       .balance_unit = "credits",
                       .balance_endpoint = std::move(endpoint)};
}

TEST(ProviderBalance, AnAnswerIsKeptOnTheRowWithTheUnit) {
  HttpStubServer billing(200, R"({"data":{"total_granted":18,"total_used":4.5}})");
  BalanceApp p(billed_at(billing.url("/balance")));
  const runtime::Task task = p.send(model_providers::RequestProviderBalance{"acct"});
  EXPECT_TRUE(p.row().balance_loading);
  for (runtime::AppMessage& loaded : ProviderApp::messages_of(task)) p.send(std::move(loaded));
  EXPECT_FALSE(p.row().balance_loading);
  ASSERT_TRUE(p.row().balance);
  EXPECT_EQ(p.row().balance->total, 18);
  EXPECT_EQ(p.row().balance->remaining, 13.5);
  EXPECT_EQ(p.row().balance->unit, "credits");
  const std::string request = billing.requests().at(0);
  EXPECT_TRUE(request.starts_with("GET /balance ")) << request;
  EXPECT_NE(request.find("Authorization: Bearer sk-balance\r\n"), std::string::npos);
}

TEST(ProviderBalance, AnOpenAiCompatibleProviderIsAskedUnderItsBaseAddress) {
  HttpStubServer billing(200, R"({"total":100,"remaining":25})");
  BalanceApp p(
      ProviderEntry{.id = "oa", .kind = ProviderKind::OpenAiCompatible, .base_url = billing.url("/v1/")});
  p.settle(model_providers::RequestProviderBalance{"oa"});
  EXPECT_TRUE(billing.requests().at(0).starts_with("GET /v1/dashboard/billing/usage "))
      << billing.requests().at(0);
  EXPECT_EQ(p.row().balance->remaining, 25);
}

TEST(ProviderBalance, FailedAnswersAreLoggedAndLeaveTheEarlierBalance) {
  struct Case {
    HttpAnswer answer;
    std::string logged;
  };
  const Case cases[] = {
      {{200, "not json"}, "balance fetch failed for acct: parse error: "},
      {{200, "[1,2]"}, "balance fetch failed for acct: parse error: response is not an object"},
      {{200, "{}"}, "balance fetch failed for acct: parse error: unrecognized response: {}"},
      {{200, R"({"balance":"7"})"},
       R"(balance fetch failed for acct: parse error: unrecognized response: {"balance":"7"})"},
      {{200, R"({"total":100})"},
       R"(balance fetch failed for acct: parse error: unrecognized response: {"total":100})"},
      {{403, "{}"}, "balance fetch failed for acct: auth error: HTTP 403 Forbidden"},
      {{502, "{}"}, "balance fetch failed for acct: network error: HTTP 502 Bad Gateway"},
  };
  for (const Case& c : cases) {
    HttpStubServer billing([&](const std::string&) { return c.answer; });
    BalanceApp p(billed_at(billing.url("/balance")));
    p.app.provider_rows[0].balance = providers::ProviderBalance{.remaining = 9, .unit = "credits"};
    testing::internal::CaptureStderr();
    p.settle(model_providers::RequestProviderBalance{"acct"});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("sk-balance"), std::string::npos) << log;
    EXPECT_FALSE(p.row().balance_loading);
    EXPECT_EQ(p.row().balance, (providers::ProviderBalance{.remaining = 9, .unit = "credits"}))
        << c.answer.body;
  }
}

TEST(ProviderBalance, WithoutAKeyTheQueryFailsWithoutAskingTheProvider) {
  HttpStubServer billing(200, R"({"balance":1})");
  for (const bool broken_store : {false, true}) {
    BalanceApp p(billed_at(billing.url("/balance")), std::nullopt);
    if (broken_store) p.app.secret_store = std::make_shared<BrokenSecretStore>();
    const runtime::AppMessage loaded =
        ProviderApp::only_message(p.send(model_providers::RequestProviderBalance{"acct"}));
    EXPECT_EQ(loaded, (runtime::AppMessage(model_providers::ProviderBalanceLoaded{
                          fail(std::string("no API key configured")), "acct"})));
  }
  EXPECT_TRUE(billing.requests().empty());
}

TEST(ProviderBalance, UnknownIdsAndIsolatedSessionsDoNothing) {
  HttpStubServer billing(200, R"({"balance":1})");
  BalanceApp p(billed_at(billing.url("/balance")));
  EXPECT_TRUE(p.send(model_providers::RequestProviderBalance{"other"}).empty());
  p.send(model_providers::ProviderBalanceLoaded{providers::ProviderBalance{.remaining = 1}, "other"});
  EXPECT_EQ(p.row(), (app_boot::ProviderRow{.entry = p.app.providers.providers[0], .has_key = true}));

  p.context.isolated = true;
  EXPECT_TRUE(p.send(model_providers::RequestProviderBalance{"acct"}).empty());
  EXPECT_FALSE(p.row().balance_loading);
  EXPECT_TRUE(billing.requests().empty());
}

TEST(ProviderBalance, EachOfTwoAnswersClearsLoadingAndTheLaterWins) {
  HttpStubServer billing(200, R"({"balance":1})");
  BalanceApp p(billed_at(billing.url("/balance")));
  p.send(model_providers::RequestProviderBalance{"acct"});
  p.send(model_providers::RequestProviderBalance{"acct"});
  p.send(model_providers::ProviderBalanceLoaded{providers::ProviderBalance{.remaining = 1}, "acct"});
  EXPECT_FALSE(p.row().balance_loading);
  p.send(model_providers::ProviderBalanceLoaded{providers::ProviderBalance{.remaining = 2}, "acct"});
  EXPECT_EQ(p.row().balance->remaining, 2);
}

}  // namespace
}  // namespace velbrin::provider_test
