#pragma once

// A provider's remaining credit, asked of its billing endpoint once with its API key.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"
#include "providers/provider_file.h"

namespace velbrin::providers {

struct ProviderBalance {
  std::optional<double> total;
  std::optional<double> remaining;  // set by every successful query
  std::string unit;
  std::chrono::system_clock::time_point fetched_at;
  friend bool operator==(const ProviderBalance&, const ProviderBalance&) = default;
};

namespace provider_error {
struct Unsupported {
  friend bool operator==(const Unsupported&, const Unsupported&) = default;
};
struct NoApiKey {
  friend bool operator==(const NoApiKey&, const NoApiKey&) = default;
};
struct Network {
  std::string text;
  friend bool operator==(const Network&, const Network&) = default;
};
struct Auth {
  std::string text;
  friend bool operator==(const Auth&, const Auth&) = default;
};
struct Parse {
  std::string text;
  friend bool operator==(const Parse&, const Parse&) = default;
};
}  // namespace provider_error

using ProviderError = std::variant<provider_error::Unsupported, provider_error::NoApiKey,
                                   provider_error::Network, provider_error::Auth, provider_error::Parse>;

// "balance query not supported", "no API key configured", "network error: …", "auth error: …",
// "parse error: …".
std::string provider_error_text(const ProviderError& error);

// The explicit endpoint, else "<base_url>/dashboard/billing/usage" for OpenAI-compatible entries.
std::optional<std::string> balance_url(const ProviderEntry& entry);

// {"total","remaining"}, {"total_granted","total_used"} or {"balance"}, also inside "data".
expected<ProviderBalance, ProviderError> parse_balance_response(std::string_view body, std::string_view unit);

expected<ProviderBalance, ProviderError> query_provider_balance(const ProviderEntry& entry,
                                                                const std::string& api_key);

}  // namespace velbrin::providers
