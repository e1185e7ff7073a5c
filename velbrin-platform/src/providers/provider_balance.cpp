#include "providers/provider_balance.h"

#include <nlohmann/json.hpp>

#include "http_fetch/http_fetch.h"

namespace velbrin::providers {
namespace {

using Json = nlohmann::json;

std::optional<double> number_member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

}  // namespace

std::string provider_error_text(const ProviderError& error) {
  struct Text {
    std::string operator()(const provider_error::Unsupported&) const { return "balance query not supported"; }
    std::string operator()(const provider_error::NoApiKey&) const { return "no API key configured"; }
    std::string operator()(const provider_error::Network& e) const { return "network error: " + e.text; }
    std::string operator()(const provider_error::Auth& e) const { return "auth error: " + e.text; }
    std::string operator()(const provider_error::Parse& e) const { return "parse error: " + e.text; }
  };
  return std::visit(Text{}, error);
}

std::optional<std::string> balance_url(const ProviderEntry& entry) {
  if (!entry.balance_endpoint.empty()) return entry.balance_endpoint;
  if (entry.kind != ProviderKind::OpenAiCompatible || entry.base_url.empty()) return std::nullopt;
  std::string_view base = entry.base_url;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + "/dashboard/billing/usage";
}

expected<ProviderBalance, ProviderError> parse_balance_response(std::string_view body,
                                                                std::string_view unit) {
  Json root;
  try {
    root = Json::parse(body);
  } catch (const Json::exception& error) {
    return fail(ProviderError{provider_error::Parse{error.what()}});
  }
  if (!root.is_object()) return fail(ProviderError{provider_error::Parse{"response is not an object"}});
  const auto data = root.find("data");
  const Json& chosen = data != root.end() && data->is_object() ? *data : root;
  ProviderBalance balance;
  if (auto total = number_member(chosen, "total"), remaining = number_member(chosen, "remaining");
      total && remaining) {
    balance.total = total;
    balance.remaining = remaining;
  } else if (auto granted = number_member(chosen, "total_granted"),
             used = number_member(chosen, "total_used");
             granted && used) {
    balance.total = granted;
    balance.remaining = *granted - *used;
  } else if (auto left = number_member(chosen, "balance")) {
    balance.remaining = left;
  } else {
    return fail(ProviderError{provider_error::Parse{"unrecognized response: " + std::string(body)}});
  }
  balance.unit = std::string(unit);
  balance.fetched_at = std::chrono::system_clock::now();
  return balance;
}

expected<ProviderBalance, ProviderError> query_provider_balance(const ProviderEntry& entry,
                                                                const std::string& api_key) {
  if (api_key.empty()) return fail(ProviderError{provider_error::NoApiKey{}});
  const std::optional<std::string> url = balance_url(entry);
  if (!url) return fail(ProviderError{provider_error::Unsupported{}});
  http_fetch::HttpRequest request;
  request.url = *url;
  request.headers = {{"Authorization", "Bearer " + api_key}};
  const auto response = http_fetch::http_fetch(request);
  if (!response) return fail(ProviderError{provider_error::Network{response.error().message}});
  if (response->status == 401 || response->status == 403) {
    return fail(ProviderError{provider_error::Auth{http_fetch::http_status_text(response->status)}});
  }
  if (!http_fetch::is_success_status(response->status)) {
    return fail(ProviderError{provider_error::Network{http_fetch::http_status_text(response->status)}});
  }
  return parse_balance_response(response->body, entry.balance_unit);
}

}  // namespace velbrin::providers
