/*
 * Plain value records that carry results and hold no logic. Provider errors and poll results are
 * variants of small structs, so a value is exactly one case and carries just the data of that
 * case. Each struct has defaulted equality, which compares member by member, and the variants
 * compare through it.
 */
#pragma once

// Model provider records that the provider form, the balance query and the GitHub device-code
// sign-in hand to the GUI.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace velbrin::app {

enum class ProviderKind : std::uint8_t {
  Anthropic,
  OpenAiCompatible,
  Bedrock,
  Vertex,
  GitHubCopilot,
  Custom
};

// The text field of the provider form that an edit replaces.
enum class ProviderFormField : std::uint8_t {
  // The numbers are written out, so reordering the entries does not change the value of a field.
  Name = 0,
  Notes = 1,
  Website = 2,
  BaseUrl = 3,
  ApiKey = 4,
  NewModel = 5,
  BalanceUnit = 6,
  BalanceUrl = 7,
};

// An absent amount differs from zero, as an empty optional never equals 0.0. The fetch time takes
// part in equality too, so the same amounts fetched at two moments compare unequal.
struct ProviderBalance {
  std::optional<double> total;
  std::optional<double> remaining;
  std::string unit;
  std::chrono::system_clock::time_point fetched_at;
  friend bool operator==(const ProviderBalance&, const ProviderBalance&) = default;
};

namespace provider_error {
// As the first alternative of `ProviderError`, this is what a default-constructed error holds.
struct Unsupported {
  friend bool operator==(const Unsupported&, const Unsupported&) = default;
};
struct NoApiKey {
  friend bool operator==(const NoApiKey&, const NoApiKey&) = default;
};
struct Network {
  // Part of equality: two network errors with different texts are different errors.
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

// GitHub's answer to a device-code request.
struct DeviceCode {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  // With both defaults, a poll every 5 seconds over 900 seconds makes about 180 polls before the
  // code expires.
  std::chrono::seconds interval{5};
  std::chrono::seconds expires_in{900};
  friend bool operator==(const DeviceCode&, const DeviceCode&) = default;
};

// One poll for the access token of a device code.
namespace poll_outcome {
// The first alternative of `PollOutcome`, so a default-constructed outcome reads as still pending.
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
struct SlowDown {
  std::chrono::seconds interval{0};
  friend bool operator==(const SlowDown&, const SlowDown&) = default;
};
struct Authorized {
  std::string access_token;
  friend bool operator==(const Authorized&, const Authorized&) = default;
};
struct Denied {
  friend bool operator==(const Denied&, const Denied&) = default;
};
struct Expired {
  friend bool operator==(const Expired&, const Expired&) = default;
};
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace poll_outcome
using PollOutcome = std::variant<poll_outcome::Pending, poll_outcome::SlowDown, poll_outcome::Authorized,
                                 poll_outcome::Denied, poll_outcome::Expired, poll_outcome::Failed>;

struct CopilotToken {
  std::string token;
  std::optional<std::string> api_endpoint;
  // A point on the wall clock, unlike `DeviceCode::expires_in`, which is a length of time and
  // means nothing without its starting moment.
  std::chrono::system_clock::time_point expires_at;
  friend bool operator==(const CopilotToken&, const CopilotToken&) = default;
};

}  // namespace velbrin::app
