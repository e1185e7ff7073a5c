#pragma once

// Codex's own configuration (config.toml) and models cache, read when the rollout does not say
// which model and effort are in force, and the ChatGPT backend address it may override.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::agent_usage {

inline constexpr std::string_view kChatGptDefaultBase = "https://chatgpt.com/backend-api";

struct CodexConfig {
  std::optional<std::uint64_t> context_window;
  std::optional<std::string> model;
  std::optional<std::string> reasoning_effort;
  friend bool operator==(const CodexConfig&, const CodexConfig&) = default;
};

// The top-level model, effort and window of config.toml; the window narrowed by the models
// cache entry of the model.
CodexConfig read_codex_config(const std::filesystem::path& home);

// The backend base address from a config.toml text ("chatgpt_base_url" anywhere), else the
// default; ChatGPT web hosts get "/backend-api".
std::string codex_chatgpt_base_url_from(std::optional<std::string_view> config_text);
std::string codex_chatgpt_base_url(const std::optional<std::filesystem::path>& home);

}  // namespace velbrin::agent_usage
