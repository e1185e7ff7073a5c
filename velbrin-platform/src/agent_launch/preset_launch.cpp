/*
 * Builds the argument and variable lists that a launch preset contributes. provider_launch_spec is
 * the full path: it looks up the preset's provider, has launch_args write the options in the
 * agent's own words, then appends the provider's variables and default model unless the launch
 * goes over SSH. agent_launch_args is the shorter path without a provider. The Codex menu
 * functions work from the catalogue when there is one and from the fixed lists here otherwise.
 * Nothing is kept between calls, and the key is read from the secret store when a launch needs it.
 */
#include "agent_launch/preset_launch.h"

#include <algorithm>

namespace velbrin::agent_launch {
namespace {

using stores::AgentKind;

// Indexed by the enum's numeric value through word_of, so the words must stand in the order of the
// enumerators.
constexpr std::string_view kClaudeModes[] = {"default", "acceptEdits", "plan", "auto", "bypassPermissions"};
constexpr std::string_view kSandboxModes[] = {"read-only", "workspace-write", "danger-full-access"};
// These checks catch a mode added on one side only; they compare counts, so a changed order would
// still compile.
static_assert(std::size(kClaudeModes) == stores::kClaudePermissionModes);
static_assert(std::size(kSandboxModes) == stores::kCodexSandboxModes);
// What Codex releases offer when the installed one keeps no models cache.
constexpr std::string_view kCurrentCodexModels[] = {"gpt-6.3-astra", "gpt-6.2-sol", "gpt-5.5"};
// Listed in the order in which codex_known_efforts returns them.
constexpr std::string_view kCurrentCodexEfforts[] = {"low", "medium", "high"};

struct ProviderVariables {
  std::string_view key;
  std::string_view base_url;
};

// OpenCode reads Claude Code's key variable and Codex's base-address variable.
ProviderVariables provider_variables(AgentKind kind) {
  switch (kind) {
    case AgentKind::Codex:
      return {"OPENAI_API_KEY", "OPENAI_BASE_URL"};
    case AgentKind::OpenCode:
      return {"ANTHROPIC_API_KEY", "OPENAI_BASE_URL"};
    case AgentKind::Claude:
      break;
  }
  // Reached for Claude, whose case breaks out of the switch.
  return {"ANTHROPIC_API_KEY", "ANTHROPIC_BASE_URL"};
}

template <class Enum, std::size_t N>
std::string word_of(const std::string_view (&words)[N], Enum value) {
  // No range check: the value must be an enumerator that has a word in the table.
  return std::string(words[static_cast<std::size_t>(value)]);
}

// The built-in OpenCode models are Anthropic's, and so is the key variable OpenCode is given.
constexpr std::string_view kOpenCodeDefaultProvider = "anthropic";

// The name OpenCode gives the provider; a custom provider is the one the user configured in
// OpenCode under the record's own id.
std::string opencode_provider_id(const providers::ProviderEntry& provider) {
  switch (provider.kind) {
    case providers::ProviderKind::Anthropic:
      return "anthropic";
    case providers::ProviderKind::OpenAiCompatible:
      return "openai";
    case providers::ProviderKind::Bedrock:
      return "amazon-bedrock";
    case providers::ProviderKind::Vertex:
      return "google-vertex";
    case providers::ProviderKind::GitHubCopilot:
      return "github-copilot";
    case providers::ProviderKind::Custom:
      break;
  }
  return provider.id;
}

// opencode_provider matters for OpenCode alone, where it becomes the prefix of the model; the
// other agents get the preset's model unchanged.
std::vector<std::string> launch_args(const stores::LaunchPreset& preset, AgentKind kind,
                                     const std::optional<std::string>& opencode_provider) {
  std::vector<std::string> args;
  if (preset.model) {
    args.emplace_back("--model");
    args.push_back(kind == AgentKind::OpenCode ? opencode_model(*preset.model, opencode_provider)
                                               : *preset.model);
  }
  // The permission is a variant that belongs to one agent. A pointer stays null when the preset
  // has no permission or holds another agent's, and the option is then left out, as when a preset
  // made for Codex is used with Claude Code.
  const auto* claude =
      preset.permission ? std::get_if<stores::launch_permission::Claude>(&*preset.permission) : nullptr;
  const auto* sandbox =
      preset.permission ? std::get_if<stores::launch_permission::CodexSandbox>(&*preset.permission) : nullptr;
  if (kind == AgentKind::Claude && claude) {
    args.emplace_back("--permission-mode");
    args.push_back(word_of(kClaudeModes, claude->mode));
  }
  if (kind == AgentKind::Codex) {
    if (sandbox) {
      args.emplace_back("--sandbox");
      args.emplace_back(codex_sandbox_word(sandbox->mode));
    }
    if (preset.effort) {
      args.emplace_back("-c");
      // Codex takes the effort as a configuration override, so the level "high" gives the two
      // arguments -c and model_reasoning_effort=high.
      args.push_back("model_reasoning_effort=" + preset.effort->level);
    }
  }
  return args;
}

std::string stored_secret(secrets::SecretStore* secrets, std::string_view provider_id) {
  // No store, a failed read and a key that was never stored all give the empty text, for which
  // provider_env_vars sets no key variable.
  if (!secrets) return {};
  auto secret = secrets->get(provider_secret_name(provider_id));
  return secret && *secret ? std::move(**secret) : std::string();
}

}  // namespace

std::optional<std::string> launched_model(const std::vector<std::string>& args) {
  std::optional<std::string> model;
  // Stopping one short of the end keeps args[i + 1] in range, so a final "--model" without a value
  // is ignored. The loop does not stop at a match: for --model a --model b the result is "b".
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--model") model = args[i + 1];
  }
  return model;
}

std::string opencode_model(std::string_view model, const std::optional<std::string>& provider) {
  if (model.empty()) return {};
  if (!provider) {
    // A slash is taken as the sign that the model already names its provider.
    if (model.find('/') != std::string_view::npos) return std::string(model);
    return std::string(kOpenCodeDefaultProvider) + "/" + std::string(model);
  }
  const std::string prefix = *provider + "/";
  // With the provider "openai", "gpt-5.5" becomes "openai/gpt-5.5" and "openai/gpt-5.5" stays. A
  // model under another name is still prefixed: "x/y" becomes "openai/x/y", because a provider's
  // own model names may hold a slash.
  return model.starts_with(prefix) ? std::string(model) : prefix + std::string(model);
}

std::string_view codex_sandbox_word(stores::CodexSandboxMode mode) {
  return kSandboxModes[static_cast<std::size_t>(mode)];
}

std::vector<std::string> agent_launch_args(const stores::LaunchPreset& preset, AgentKind kind) {
  return launch_args(preset, kind, std::nullopt);
}

std::vector<ModelChoice> agent_model_choices(AgentKind kind) {
  switch (kind) {
    case AgentKind::Codex:
      return codex_model_choices(std::nullopt);
    case AgentKind::OpenCode:
      // These models carry no provider; opencode_model adds it at launch, giving
      // "anthropic/claude-opus-4-8" when no provider is known.
      return {{"Default", std::nullopt}, {"Opus", "claude-opus-4-8"}, {"Sonnet", "claude-sonnet-4-6"}};
    case AgentKind::Claude:
      break;
  }
  return {{"Default", std::nullopt}, {"Opus", "opus"}, {"Sonnet", "sonnet"}, {"Haiku", "haiku"}};
}

std::vector<ModelChoice> codex_model_choices(const CodexCatalogue& catalogue) {
  std::vector<ModelChoice> choices{{"Default", std::nullopt}};
  // An absent catalogue and an empty one differ: the empty one leaves just "Default" in the menu.
  if (!catalogue) {
    for (std::string_view model : kCurrentCodexModels)
      choices.push_back({std::string(model), std::string(model)});
    return choices;
  }
  for (const agent_usage::CodexModel& model : *catalogue) choices.push_back({model.slug, model.slug});
  return choices;
}

bool codex_knows_model(const CodexCatalogue& catalogue, std::string_view model) {
  const std::vector<ModelChoice> choices = codex_model_choices(catalogue);
  // The "Default" entry holds no model, and an empty optional equals no text, so it never matches,
  // not even for an empty name.
  return std::any_of(choices.begin(), choices.end(),
                     [&](const ModelChoice& choice) { return choice.model == model; });
}

std::vector<stores::LaunchEffort> codex_known_efforts(const CodexCatalogue& catalogue,
                                                      const std::optional<std::string>& model) {
  std::vector<stores::LaunchEffort> efforts;
  auto add = [&](std::string_view level) {
    // Compares by level and keeps the first occurrence, so "low, high" followed by "high, max"
    // gives low, high, max.
    if (std::ranges::find(efforts, level, &stores::LaunchEffort::level) == efforts.end())
      efforts.push_back({std::string(level)});
  };
  if (!catalogue) {
    for (std::string_view level : kCurrentCodexEfforts) add(level);
    return efforts;
  }
  // A model of nullopt equals no slug, so it ends up like an unlisted one and collects the efforts
  // of the whole catalogue.
  const auto listed = std::ranges::find(*catalogue, model, &agent_usage::CodexModel::slug);
  for (const agent_usage::CodexModel& entry : *catalogue) {
    // Compares addresses, not slugs, so that just the first listed entry counts if a slug occurs
    // twice.
    if (listed != catalogue->end() && &entry != &*listed) continue;
    for (const std::string& level : entry.efforts) add(level);
  }
  return efforts;
}

EnvPairs provider_env_vars(AgentKind kind, std::string_view base_url, std::string_view api_key) {
  const ProviderVariables names = provider_variables(kind);
  EnvPairs pairs;
  if (!api_key.empty()) pairs.emplace_back(names.key, api_key);
  if (!base_url.empty()) pairs.emplace_back(names.base_url, base_url);
  return pairs;
}

std::string provider_secret_name(std::string_view provider_id) {
  // Stored keys are found under this name, so changing the prefix would leave those already saved
  // out of reach.
  return "provider:" + std::string(provider_id);
}

std::vector<std::string> provider_model_choices(const std::vector<providers::ProviderEntry>& providers,
                                                const std::optional<std::string>& provider_id) {
  if (!provider_id) return {};
  const std::optional<std::size_t> found = providers::find_provider_index(providers, *provider_id);
  return found ? providers[*found].models : std::vector<std::string>{};
}

LaunchSpec provider_launch_spec(const stores::LaunchPreset& preset, AgentKind kind,
                                const projects::ProjectTarget& location,
                                const std::vector<providers::ProviderEntry>& providers,
                                secrets::SecretStore* secrets) {
  // An id that is no longer among the providers is treated like no provider: the launch goes on
  // with the preset's own settings.
  const std::optional<std::size_t> found =
      preset.provider_id ? providers::find_provider_index(providers, *preset.provider_id) : std::nullopt;
  const providers::ProviderEntry* provider = found ? &providers[*found] : nullptr;
  // Over SSH the provider's variables stay home, but it still names whose model the preset's is.
  const std::optional<std::string> opencode_provider =
      provider ? std::optional<std::string>(opencode_provider_id(*provider)) : std::nullopt;
  // The preset's variables go in first and the provider's are appended without a check for
  // repeated names. add_missing_env keeps the first of equal names, so through it the preset's
  // value wins.
  LaunchSpec spec{launch_args(preset, kind, opencode_provider), preset.env};
  // Returning here also keeps the stored key from being read for a remote launch.
  if (std::holds_alternative<projects::target::Ssh>(location) || !provider) return spec;
  for (auto& pair : provider_env_vars(kind, provider->base_url, stored_secret(secrets, provider->id)))
    spec.env.push_back(std::move(pair));
  // Without a preset model the arguments hold no "--model" yet.
  if (!preset.model && !provider->default_model.empty()) {
    spec.args.emplace_back("--model");
    spec.args.push_back(kind == AgentKind::OpenCode
                            ? opencode_model(provider->default_model, opencode_provider)
                            : provider->default_model);
  }
  return spec;
}

}  // namespace velbrin::agent_launch
