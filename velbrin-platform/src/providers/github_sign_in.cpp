#include "providers/github_sign_in.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/program_version.h"
#include "http_fetch/http_fetch.h"

#ifndef VELBRIN_GITHUB_CLIENT_ID
#error "VELBRIN_GITHUB_CLIENT_ID names the GitHub OAuth application of this build (may be empty)"
#endif

namespace velbrin::providers {
namespace {

using Json = nlohmann::json;
using http_fetch::HttpRequest;

constexpr std::chrono::seconds kSignInTimeout{15};

// The product and release every sign-in request names itself with.
std::string user_agent() { return "velbrin/" + std::string(kProgramVersion); }

// The request with the sign-in client's User-Agent and time-out.
HttpRequest sign_in_request(std::string method, std::string url) {
  HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.timeout = kSignInTimeout;
  request.headers.emplace_back("User-Agent", user_agent());
  return request;
}

std::string form_escape(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      escaped.push_back(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      escaped.push_back('%');
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0xF]);
    }
  }
  return escaped;
}

std::string form_body(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body.append(form_escape(key)).append("=").append(form_escape(value));
  }
  return body;
}

HttpRequest form_post(std::string url, std::string body) {
  HttpRequest request = sign_in_request("POST", std::move(url));
  request.headers.emplace_back("Accept", "application/json");
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  request.body = std::move(body);
  return request;
}

// Transport failures and non-2xx statuses as Network, unreadable JSON as Parse.
expected<Json, OAuthError> json_answer(
    const expected<http_fetch::HttpResponse, http_fetch::HttpError>& response) {
  if (!response) return fail(OAuthError{oauth_error::Network{response.error().message}});
  if (!http_fetch::is_success_status(response->status)) {
    return fail(OAuthError{oauth_error::Network{http_fetch::http_status_text(response->status)}});
  }
  try {
    return Json::parse(response->body);
  } catch (const Json::exception& error) {
    return fail(OAuthError{oauth_error::Parse{error.what()}});
  }
}

expected<Json, OAuthError> fetch_json(const HttpRequest& request) {
  return json_answer(http_fetch::http_fetch(request));
}

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> string_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::uint64_t> count_member(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value || !value->is_number_unsigned()) return std::nullopt;
  return value->get<std::uint64_t>();
}

// A count beyond the duration's range is held at its largest value: a huge interval stays huge
// instead of wrapping to a negative one.
std::chrono::seconds seconds_or(const Json& object, std::string_view key, std::chrono::seconds fallback) {
  const std::optional<std::uint64_t> value = count_member(object, key);
  if (!value) return fallback;
  constexpr auto kLongest = static_cast<std::uint64_t>(std::chrono::seconds::max().count());
  return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(std::min(*value, kLongest)));
}

void add_editor_headers(HttpRequest& request) {
  request.headers.emplace_back("Editor-Version", user_agent());
  request.headers.emplace_back("Editor-Plugin-Version", user_agent());
}

}  // namespace

std::string_view build_github_client_id() { return VELBRIN_GITHUB_CLIENT_ID; }

std::string oauth_error_text(const OAuthError& error) {
  struct Text {
    std::string operator()(const oauth_error::Network& e) const { return "network error: " + e.text; }
    std::string operator()(const oauth_error::Auth& e) const { return "auth error: " + e.text; }
    std::string operator()(const oauth_error::Parse& e) const { return "parse error: " + e.text; }
    std::string operator()(const oauth_error::Denied&) const { return "authorization denied"; }
    std::string operator()(const oauth_error::Expired&) const { return "device code expired"; }
  };
  return std::visit(Text{}, error);
}

expected<DeviceCode, OAuthError> request_device_code(const GitHubHosts& hosts) {
  auto answer = fetch_json(form_post(hosts.web + "/login/device/code",
                                     form_body({{"client_id", hosts.client_id}, {"scope", "read:user"}})));
  if (!answer) return fail(std::move(answer.error()));
  DeviceCode code;
  for (auto [key, field] :
       {std::pair{"device_code", &code.device_code}, std::pair{"user_code", &code.user_code},
        std::pair{"verification_uri", &code.verification_uri}}) {
    std::optional<std::string> value = string_member(*answer, key);
    if (!value) return fail(OAuthError{oauth_error::Parse{std::string("missing string field ") + key}});
    *field = std::move(*value);
  }
  code.interval = seconds_or(*answer, "interval", std::chrono::seconds(5));
  code.expires_in = seconds_or(*answer, "expires_in", std::chrono::seconds(900));
  return code;
}

PollOutcome poll_access_token(std::string_view device_code, const GitHubHosts& hosts) {
  const auto response = http_fetch::http_fetch(
      form_post(hosts.web + "/login/oauth/access_token",
                form_body({{"client_id", hosts.client_id},
                           {"device_code", device_code},
                           {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}})));
  if (!response) return poll_outcome::Failed{response.error().message};
  const Json answer = Json::parse(response->body, nullptr, false);
  if (answer.is_discarded()) return poll_outcome::Failed{"invalid JSON: " + response->body};
  if (std::optional<std::string> token = string_member(answer, "access_token")) {
    return poll_outcome::Authorized{std::move(*token)};
  }
  if (const std::optional<std::string> error = string_member(answer, "error")) {
    if (*error == "authorization_pending") return poll_outcome::Pending{};
    if (*error == "slow_down")
      return poll_outcome::SlowDown{seconds_or(answer, "interval", std::chrono::seconds(10))};
    if (*error == "access_denied") return poll_outcome::Denied{};
    if (*error == "expired_token") return poll_outcome::Expired{};
    return poll_outcome::Failed{*error};
  }
  return poll_outcome::Failed{"unrecognized response: " + response->body};
}

expected<std::string, OAuthError> fetch_github_user(std::string_view access_token, const GitHubHosts& hosts) {
  HttpRequest request = sign_in_request("GET", hosts.api + "/user");
  request.headers.emplace_back("Authorization", "Bearer " + std::string(access_token));
  request.headers.emplace_back("Accept", "application/vnd.github+json");
  auto answer = fetch_json(request);
  if (!answer) return fail(std::move(answer.error()));
  std::optional<std::string> login = string_member(*answer, "login");
  if (!login) return fail(OAuthError{oauth_error::Parse{"missing login field"}});
  return std::move(*login);
}

expected<CopilotToken, OAuthError> exchange_copilot_token(std::string_view access_token,
                                                          const GitHubHosts& hosts) {
  HttpRequest request = sign_in_request("GET", hosts.api + "/copilot_internal/v2/token");
  request.headers.emplace_back("Authorization", "Bearer " + std::string(access_token));
  add_editor_headers(request);
  request.headers.emplace_back("Accept", "application/json");
  const auto response = http_fetch::http_fetch(request);
  if (response && (response->status == 401 || response->status == 403)) {
    return fail(OAuthError{oauth_error::Auth{http_fetch::http_status_text(response->status)}});
  }
  auto answer = json_answer(response);
  if (!answer) return fail(std::move(answer.error()));
  std::optional<std::string> token = string_member(*answer, "token");
  if (!token) return fail(OAuthError{oauth_error::Parse{"missing token"}});
  CopilotToken copilot;
  copilot.token = std::move(*token);
  copilot.expires_at = std::chrono::system_clock::time_point(std::chrono::seconds(
      static_cast<std::chrono::seconds::rep>(count_member(*answer, "expires_at").value_or(0))));
  if (const Json* endpoints = member(*answer, "endpoints"))
    copilot.api_endpoint = string_member(*endpoints, "api");
  return copilot;
}

expected<std::vector<std::string>, OAuthError> list_copilot_models(const CopilotToken& token,
                                                                   const GitHubHosts& hosts) {
  std::string base = token.api_endpoint.value_or(hosts.copilot_api);
  while (!base.empty() && base.back() == '/') base.pop_back();
  HttpRequest request = sign_in_request("GET", base + "/models");
  request.headers.emplace_back("Authorization", "Bearer " + token.token);
  add_editor_headers(request);
  request.headers.emplace_back("Copilot-Integration-Id", "vscode-chat");
  request.headers.emplace_back("Accept", "application/json");
  auto answer = fetch_json(request);
  if (!answer) return fail(std::move(answer.error()));
  const Json* data = member(*answer, "data");
  if (!data || !data->is_array()) return fail(OAuthError{oauth_error::Parse{"missing data array"}});
  std::vector<std::string> models;
  for (const Json& element : *data) {
    if (std::optional<std::string> id = string_member(element, "id")) models.push_back(std::move(*id));
  }
  return models;
}

}  // namespace velbrin::providers
