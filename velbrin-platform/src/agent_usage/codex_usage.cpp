#include "agent_usage/codex_usage.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "agent_usage/codex_config.h"
#include "base/unicode_text.h"
#include "project_view/file_windows.h"

namespace velbrin::agent_usage {
namespace {

using Json = nlohmann::json;

constexpr std::uintmax_t kAuthFileLimit = 1 << 20;
constexpr std::uint64_t kWeekSeconds = 86'400;

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// The first member present of the two names (the second only when the first is missing).
const Json* either_member(const Json& object, std::string_view first, std::string_view second) {
  if (const Json* value = member(object, first)) return value;
  return member(object, second);
}

bool is_blank(std::string_view text) { return trim_unicode_white_space(text).empty(); }

}  // namespace

std::optional<CodexAuth> parse_codex_auth(std::string_view text) {
  const Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  if (const Json* key = member(root, "OPENAI_API_KEY");
      key && key->is_string() && !is_blank(key->get<std::string>())) {
    return CodexAuth{key->get<std::string>(), std::nullopt};
  }
  const Json* tokens = member(root, "tokens");
  if (!tokens || !tokens->is_object()) return std::nullopt;
  const Json* token = either_member(*tokens, "access_token", "accessToken");
  if (!token || !token->is_string() || token->get<std::string>().empty()) return std::nullopt;
  CodexAuth auth{token->get<std::string>(), std::nullopt};
  const Json* account = either_member(*tokens, "account_id", "accountId");
  if (account && account->is_string() && !account->get<std::string>().empty())
    auth.account_id = account->get<std::string>();
  return auth;
}

std::optional<CodexAuth> read_codex_auth_file(const std::filesystem::path& home) {
  const std::optional<std::string> text = project_view::read_bounded_file(home / "auth.json", kAuthFileLimit);
  if (!text) return std::nullopt;
  return parse_codex_auth(*text);
}

CodexUsage parse_codex_usage(std::string_view body) {
  CodexUsage usage;
  const Json root = Json::parse(body, nullptr, false);
  const Json* limits = member(root, "rate_limit");
  if (!limits || !limits->is_object()) return usage;
  for (std::string_view name : {"primary_window", "secondary_window"}) {
    const Json* window = member(*limits, name);
    if (!window || window->is_null()) continue;
    const Json* seconds = member(*window, "limit_window_seconds");
    const Json* used = member(*window, "used_percent");
    const Json* reset = member(*window, "reset_at");
    CodexUsageWindow read;
    if (used && used->is_number()) read.used_percent = used->get<float>();
    if (reset && reset->is_number_unsigned() &&
        reset->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      read.reset_at = reset->get<std::int64_t>();
    }
    const bool has_seconds = seconds && seconds->is_number_unsigned();
    const bool weekly =
        has_seconds ? seconds->get<std::uint64_t>() >= kWeekSeconds : name == "secondary_window";
    (weekly ? usage.week : usage.five_hour) = read;
  }
  return usage;
}

std::optional<CodexUsage> codex_usage_request(const CodexAuth& auth, std::string_view base_url,
                                              const http_fetch::HttpTransport& fetch) {
  if (is_blank(auth.access_token) || !auth.account_id || is_blank(*auth.account_id)) return std::nullopt;
  http_fetch::HttpRequest request;
  request.url = std::string(base_url) + "/wham/usage";
  request.headers = {{"Authorization", "Bearer " + auth.access_token},
                     {"ChatGPT-Account-Id", *auth.account_id},
                     {"User-Agent", "DizedIzu"},
                     {"Accept", "application/json"}};
  const auto response = fetch(request);
  if (!response || !http_fetch::is_success_status(response->status)) return std::nullopt;
  return parse_codex_usage(response->body);
}

std::optional<CodexUsage> query_codex_usage(const std::optional<std::filesystem::path>& home,
                                            const http_fetch::HttpTransport& fetch) {
  if (!home) return std::nullopt;
  const std::optional<CodexAuth> auth = read_codex_auth_file(*home);
  if (!auth) return std::nullopt;
  return codex_usage_request(*auth, codex_chatgpt_base_url(home), fetch);
}

}  // namespace velbrin::agent_usage
