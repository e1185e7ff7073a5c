#include "agent_usage/claude_usage.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "base/utf8.h"
#include "project_view/file_windows.h"
#include "project_view/utc_timestamp.h"

namespace velbrin::agent_usage {
namespace {

using Json = nlohmann::json;

// A credentials file holds a few tokens.
constexpr std::uintmax_t kCredentialsLimit = 1 << 20;
constexpr std::int64_t kLargestSeconds = 10'000'000'000;

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<float> window_utilization(const Json& root, std::string_view window) {
  const Json* slot = member(root, window);
  if (!slot) return std::nullopt;
  const Json* utilization = member(*slot, "utilization");
  if (!utilization || !utilization->is_number()) return 0.0f;
  return utilization->get<float>();
}

std::optional<std::int64_t> window_reset(const Json& root, std::string_view window) {
  const Json* slot = member(root, window);
  const Json* resets = slot ? member(*slot, "resets_at") : nullptr;
  if (!resets) return std::nullopt;
  if (resets->is_number_integer()) {
    if (resets->is_number_unsigned() &&
        resets->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    const std::int64_t value = resets->get<std::int64_t>();
    return value <= kLargestSeconds ? value : value / 1000;
  }
  if (resets->is_string()) {
    const std::optional<std::int64_t> ms = project_view::parse_utc_timestamp(resets->get<std::string>());
    if (!ms) return std::nullopt;
    return *ms / 1000;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> claude_access_token(const std::filesystem::path& config_dir) {
  const std::optional<std::string> text =
      project_view::read_bounded_file(config_dir / ".credentials.json", kCredentialsLimit);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  const Json root = Json::parse(*text, nullptr, false);
  const Json* oauth = member(root, "claudeAiOauth");
  const Json* token = oauth && oauth->is_object() ? member(*oauth, "accessToken") : nullptr;
  if (!token || !token->is_string()) return std::nullopt;
  return token->get<std::string>();
}

std::optional<ClaudeUsageCredentials> claude_usage_credentials(const std::filesystem::path& config_dir) {
  std::optional<std::string> token = claude_access_token(config_dir);
  if (!token || token->empty()) return std::nullopt;
  return ClaudeUsageCredentials{std::move(*token), std::string(kAnthropicApiBase)};
}

std::optional<ClaudeUsage> claude_usage_request(const std::string& access_token, std::string_view base_url,
                                                const http_fetch::HttpTransport& fetch) {
  if (access_token.empty()) return std::nullopt;
  http_fetch::HttpRequest request;
  request.url = std::string(base_url) + "/api/oauth/usage";
  request.headers = {{"Authorization", "Bearer " + access_token},
                     {"anthropic-beta", "oauth-2025-04-20"},
                     {"User-Agent", "claude-code/2.1.0"},
                     {"Accept", "application/json"}};
  const auto response = fetch(request);
  if (!response || !http_fetch::is_success_status(response->status)) return std::nullopt;
  return parse_claude_usage(response->body);
}

ClaudeUsage parse_claude_usage(std::string_view body) {
  const Json root = Json::parse(body, nullptr, false);
  ClaudeUsage usage;
  if (!root.is_object()) return usage;
  usage.five_hour_pct = window_utilization(root, "five_hour");
  usage.week_pct = window_utilization(root, "seven_day");
  usage.five_hour_reset_at = window_reset(root, "five_hour");
  usage.week_reset_at = window_reset(root, "seven_day");
  return usage;
}

std::optional<ClaudeUsage> claude_account_usage(const std::filesystem::path& config_dir,
                                                const http_fetch::HttpTransport& fetch) {
  const std::optional<ClaudeUsageCredentials> credentials = claude_usage_credentials(config_dir);
  if (!credentials) return std::nullopt;
  return claude_usage_request(credentials->access_token, credentials->base_url, fetch);
}

}  // namespace velbrin::agent_usage
