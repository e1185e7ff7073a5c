#pragma once

// Codex's own configuration (config.toml) and models cache, read when the rollout does not say
// which model and effort are in force and for the models the launch options offer, and the
// ChatGPT backend address it may override.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A model Codex offers in its own picker, with the reasoning efforts it accepts as Codex spells
// them ("low", "xhigh", ...).
struct CodexModel {
  std::string slug;
  std::vector<std::string> efforts;
  friend bool operator==(const CodexModel&, const CodexModel&) = default;
};

// The models cache's models that Codex lists in its picker, in its order of priority; none when
// the cache is missing or unreadable. Hidden models and entries without a slug are left out.
using CodexCatalogue = std::optional<std::vector<CodexModel>>;
CodexCatalogue read_codex_models(const std::filesystem::path& home);

// The backend base address from a config.toml text ("chatgpt_base_url" anywhere), else the
// default; ChatGPT web hosts get "/backend-api".
std::string codex_chatgpt_base_url_from(std::optional<std::string_view> config_text);
std::string codex_chatgpt_base_url(const std::optional<std::filesystem::path>& home);

}  // namespace velbrin::agent_usage
