#pragma once

// The ChatGPT account's two rate-limit windows for Codex sessions: the sign-in from Codex's
// auth.json and one request to the ChatGPT backend. The tokens go only into that request.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http_fetch/http_types.h"

namespace velbrin::agent_usage {

struct CodexUsageWindow {
  std::optional<float> used_percent;
  std::optional<std::int64_t> reset_at;
  friend bool operator==(const CodexUsageWindow&, const CodexUsageWindow&) = default;
};

struct CodexUsage {
  CodexUsageWindow five_hour;
  CodexUsageWindow week;
  friend bool operator==(const CodexUsage&, const CodexUsage&) = default;
};

struct CodexAuth {
  std::string access_token;               // never empty
  std::optional<std::string> account_id;  // never empty when present
  friend bool operator==(const CodexAuth&, const CodexAuth&) = default;
};

// A non-blank OPENAI_API_KEY, else the sign-in tokens.
std::optional<CodexAuth> parse_codex_auth(std::string_view text);
std::optional<CodexAuth> read_codex_auth_file(const std::filesystem::path& home);

// Windows of a week or longer go to `week`, shorter ones to `five_hour`.
CodexUsage parse_codex_usage(std::string_view body);

// Nothing is sent without an account id (an API-key login has no account usage).
std::optional<CodexUsage> codex_usage_request(const CodexAuth& auth, std::string_view base_url,
                                              const http_fetch::HttpTransport& fetch);

// Credentials from the home, the base address from its config.toml, then the request.
std::optional<CodexUsage> query_codex_usage(const std::optional<std::filesystem::path>& home,
                                            const http_fetch::HttpTransport& fetch);

}  // namespace velbrin::agent_usage
