#include "agent_usage/codex_config.h"

#include <toml++/toml.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include "project_view/file_windows.h"
#include "toml_fields/toml_fields.h"

namespace velbrin::agent_usage {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Codex's configuration is hand-written; its models cache lists a few dozen models.
constexpr std::uintmax_t kConfigLimit = 4u << 20;
constexpr std::uintmax_t kModelsCacheLimit = 16u << 20;
constexpr std::string_view kChatGptHosts[] = {"chatgpt.com", "chat.openai.com"};

std::string_view trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::optional<std::uint64_t> unsigned_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

struct ConfigValues {
  std::optional<std::string> model;
  std::optional<std::string> effort;
  std::optional<std::uint64_t> window;
};

// The three top-level keys; any of them with a wrong type voids all three.
ConfigValues config_values(std::string text) {
  std::string_view view = text;
  while (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
  auto root = toml_fields::parse_toml_text(view);
  if (!root) return {};
  ConfigValues values;
  if (const toml::node* model = root->get("model")) {
    if (!model->is_string()) return {};
    values.model = model->as_string()->get();
  }
  if (const toml::node* effort = root->get("model_reasoning_effort")) {
    if (!effort->is_string()) return {};
    values.effort = effort->as_string()->get();
  }
  if (const toml::node* window = root->get("model_context_window")) {
    if (!window->is_integer() || window->as_integer()->get() < 0) return {};
    values.window = static_cast<std::uint64_t>(window->as_integer()->get());
  }
  return values;
}

// The "models" array of the models cache; none when it is missing or not of that shape.
std::optional<Json> cached_models(const fs::path& home) {
  const std::optional<std::string> text =
      project_view::read_bounded_file(home / "models_cache.json", kModelsCacheLimit);
  if (!text) return std::nullopt;
  Json root = Json::parse(*text, nullptr, false);
  if (!root.is_object() || !root.contains("models") || !root["models"].is_array()) return std::nullopt;
  return std::move(root["models"]);
}

std::optional<std::uint64_t> cache_window(const fs::path& home, const std::string& model,
                                          std::optional<std::uint64_t> configured) {
  const std::optional<Json> models = cached_models(home);
  if (!models) return std::nullopt;
  for (const Json& entry : *models) {
    if (!entry.is_object() || !entry.contains("slug") || entry["slug"] != model) continue;
    const std::optional<std::uint64_t> max_window = unsigned_member(entry, "max_context_window");
    std::optional<std::uint64_t> window;
    if (configured) {
      window = max_window ? std::min(*configured, *max_window) : *configured;
    } else {
      window = unsigned_member(entry, "context_window");
      if (!window) window = max_window;
    }
    if (!window) return std::nullopt;
    const std::uint64_t percent = unsigned_member(entry, "effective_context_window_percent").value_or(100);
    if (percent != 0 && *window > std::numeric_limits<std::uint64_t>::max() / percent) return std::nullopt;
    return *window * percent / 100;
  }
  return std::nullopt;
}

std::optional<std::string> string_member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::vector<std::string> entry_efforts(const Json& entry) {
  std::vector<std::string> efforts;
  const auto levels = entry.find("supported_reasoning_levels");
  if (levels == entry.end() || !levels->is_array()) return efforts;
  for (const Json& level : *levels) {
    if (!level.is_object()) continue;
    if (std::optional<std::string> effort = string_member(level, "effort"))
      efforts.push_back(std::move(*effort));
  }
  return efforts;
}

bool is_chatgpt_web(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (!address.starts_with(kScheme)) return false;
  const std::string_view rest = address.substr(kScheme.size());
  for (std::string_view host : kChatGptHosts) {
    if (rest.starts_with(host) && (rest.size() == host.size() || rest[host.size()] == '/')) return true;
  }
  return false;
}

}  // namespace

CodexConfig read_codex_config(const fs::path& home) {
  const ConfigValues values =
      config_values(project_view::read_bounded_file(home / "config.toml", kConfigLimit).value_or(""));
  const std::optional<std::uint64_t> configured =
      values.window && *values.window != 0 ? values.window : std::nullopt;
  CodexConfig config{configured, values.model, values.effort};
  if (!values.model) return config;
  if (const std::optional<std::uint64_t> window = cache_window(home, *values.model, configured)) {
    config.context_window = window;
  }
  return config;
}

CodexCatalogue read_codex_models(const fs::path& home) {
  const std::optional<Json> models = cached_models(home);
  if (!models) return std::nullopt;
  struct Ranked {
    std::uint64_t priority;
    CodexModel model;
  };
  std::vector<Ranked> ranked;
  for (const Json& entry : *models) {
    if (!entry.is_object()) continue;
    std::optional<std::string> slug = string_member(entry, "slug");
    if (!slug || slug->empty() || string_member(entry, "visibility").value_or("list") != "list") continue;
    const std::uint64_t priority =
        unsigned_member(entry, "priority").value_or(std::numeric_limits<std::uint64_t>::max());
    ranked.push_back({priority, {std::move(*slug), entry_efforts(entry)}});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.priority < b.priority; });
  std::vector<CodexModel> listed;
  for (Ranked& entry : ranked) listed.push_back(std::move(entry.model));
  return listed;
}

std::string codex_chatgpt_base_url_from(std::optional<std::string_view> config_text) {
  std::string chosen(kChatGptDefaultBase);
  if (config_text) {
    std::string_view rest = *config_text;
    while (!rest.empty()) {
      const std::size_t newline = rest.find('\n');
      std::string_view line = rest.substr(0, newline);
      rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
      line = trim(line.substr(0, line.find('#')));
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos || trim(line.substr(0, equals)) != "chatgpt_base_url") continue;
      std::string_view value = trim(line.substr(equals + 1));
      while (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
      value = trim(value);
      if (!value.empty()) {
        chosen = std::string(value);
        break;
      }
    }
  }
  while (!chosen.empty() && chosen.back() == '/') chosen.pop_back();
  if (is_chatgpt_web(chosen) && chosen.find("/backend-api") == std::string::npos) chosen += "/backend-api";
  return chosen;
}

std::string codex_chatgpt_base_url(const std::optional<fs::path>& home) {
  if (!home) return codex_chatgpt_base_url_from(std::nullopt);
  const std::optional<std::string> text =
      project_view::read_bounded_file(*home / "config.toml", kConfigLimit);
  return codex_chatgpt_base_url_from(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

}  // namespace velbrin::agent_usage
