#pragma once

// GitHub's device-code sign-in (RFC 8628) and the Copilot requests that follow it: one blocking
// request per call, never retried; spacing the polls is the caller's work. Tokens travel only in
// the requests' headers and are never logged.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace velbrin::providers {

// The OAuth application this build signs in as: a build setting, empty when the build has none.
std::string_view build_github_client_id();

// Where a sign-in goes: the three hosts addressed and the OAuth application named (tests point
// them at a loopback server and an application of their own).
struct GitHubHosts {
  std::string web = "https://github.com";
  std::string api = "https://api.github.com";
  std::string copilot_api = "https://api.githubcopilot.com";
  std::string client_id{build_github_client_id()};
};

struct DeviceCode {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::chrono::seconds interval{5};
  std::chrono::seconds expires_in{900};
  friend bool operator==(const DeviceCode&, const DeviceCode&) = default;
};

namespace poll_outcome {
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
struct SlowDown {
  std::chrono::seconds interval;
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
  std::chrono::system_clock::time_point expires_at;
  friend bool operator==(const CopilotToken&, const CopilotToken&) = default;
};

namespace oauth_error {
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
struct Denied {
  friend bool operator==(const Denied&, const Denied&) = default;
};
struct Expired {
  friend bool operator==(const Expired&, const Expired&) = default;
};
}  // namespace oauth_error

using OAuthError = std::variant<oauth_error::Network, oauth_error::Auth, oauth_error::Parse,
                                oauth_error::Denied, oauth_error::Expired>;

// "network error: …", "auth error: …", "parse error: …", "authorization denied", "device code expired".
std::string oauth_error_text(const OAuthError& error);

expected<DeviceCode, OAuthError> request_device_code(const GitHubHosts& hosts = {});
PollOutcome poll_access_token(std::string_view device_code, const GitHubHosts& hosts = {});
expected<std::string, OAuthError> fetch_github_user(std::string_view access_token,
                                                    const GitHubHosts& hosts = {});
expected<CopilotToken, OAuthError> exchange_copilot_token(std::string_view access_token,
                                                          const GitHubHosts& hosts = {});
expected<std::vector<std::string>, OAuthError> list_copilot_models(const CopilotToken& token,
                                                                   const GitHubHosts& hosts = {});

}  // namespace velbrin::providers
