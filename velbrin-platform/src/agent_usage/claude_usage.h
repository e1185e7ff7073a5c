#pragma once

// The signed-in Claude account's five-hour and seven-day usage, asked of the Anthropic API with
// the OAuth token from Claude Code's credentials file. The token is sent only in that request's
// authorization header and never logged or stored.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http_fetch/http_types.h"

namespace velbrin::agent_usage {

inline constexpr std::string_view kAnthropicApiBase = "https://api.anthropic.com";

struct ClaudeUsage {
  std::optional<float> five_hour_pct;
  std::optional<float> week_pct;
  std::optional<std::int64_t> five_hour_reset_at;  // Unix seconds
  std::optional<std::int64_t> week_reset_at;
  friend bool operator==(const ClaudeUsage&, const ClaudeUsage&) = default;
};

struct ClaudeUsageCredentials {
  std::string access_token;
  std::string base_url;
};

// "claudeAiOauth"."accessToken" of .credentials.json in Claude Code's configuration folder.
std::optional<std::string> claude_access_token(const std::filesystem::path& config_dir);
// The token (when not empty) and the fixed API base address.
std::optional<ClaudeUsageCredentials> claude_usage_credentials(const std::filesystem::path& config_dir);

std::optional<ClaudeUsage> claude_usage_request(const std::string& access_token, std::string_view base_url,
                                                const http_fetch::HttpTransport& fetch);
// Never fails: a body that is not the expected JSON gives empty fields.
ClaudeUsage parse_claude_usage(std::string_view body);

std::optional<ClaudeUsage> claude_account_usage(const std::filesystem::path& config_dir,
                                                const http_fetch::HttpTransport& fetch);

}  // namespace velbrin::agent_usage
