#pragma once

// What a launch preset adds to an agent's command line and environment: the agent's own options
// for the preset's model, permission mode and effort, the preset's variables, and, on this machine
// or in WSL, the chosen model provider's key, base address and default model. Also the model
// menus that the launch options offer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent_launch/launch_command.h"
#include "agent_usage/codex_config.h"
#include "projects/project_target.h"
#include "providers/provider_file.h"
#include "secrets/secret_store.h"
#include "stores/launch_config.h"

namespace velbrin::agent_launch {

// OpenCode names a model "provider/model". With a known provider (OpenCode's name for it) the
// model is put under it unless it already is; without one, a model that names no provider is
// taken as Anthropic's, whose key variable OpenCode is given. The empty text stays empty.
std::string opencode_model(std::string_view model, const std::optional<std::string>& provider);

// "read-only", "workspace-write" or "danger-full-access": the sandbox as Codex names it.
std::string_view codex_sandbox_word(stores::CodexSandboxMode mode);

// "--model" for every agent (OpenCode's as "provider/model", Anthropic's when no provider is
// known); "--permission-mode" for Claude Code; "--sandbox" and "-c model_reasoning_effort=<effort>"
// for Codex. Choices that belong to another agent add nothing.
std::vector<std::string> agent_launch_args(const stores::LaunchPreset& preset, stores::AgentKind kind);

// The model a launch's arguments name (the value after the last "--model"); none without one.
std::optional<std::string> launched_model(const std::vector<std::string>& args);

struct ModelChoice {
  std::string label;
  std::optional<std::string> model;  // none: the agent's own default
  friend bool operator==(const ModelChoice&, const ModelChoice&) = default;
};

// The agent's model menu, "Default" first; Codex's as for an unknown catalogue.
std::vector<ModelChoice> agent_model_choices(stores::AgentKind kind);

// What the installed Codex knows, from its models cache; none when it has none.
using agent_usage::CodexCatalogue;

// Codex's model menu: "Default", then the models of the catalogue, or without one the models
// current Codex releases offer.
std::vector<ModelChoice> codex_model_choices(const CodexCatalogue& catalogue);
// Whether Codex knows the model: listed in the catalogue, or in the menu without one.
bool codex_knows_model(const CodexCatalogue& catalogue, std::string_view model);
// The efforts Codex accepts for the model, in its order: the model's own when the catalogue lists
// it, else those of every listed model (each once, in order of first listing); without a
// catalogue those of current releases.
std::vector<stores::LaunchEffort> codex_known_efforts(const CodexCatalogue& catalogue,
                                                      const std::optional<std::string>& model);

// The key variable (when the key is not empty), then the base-address variable (when the
// address is not empty), named as the agent reads them.
EnvPairs provider_env_vars(stores::AgentKind kind, std::string_view base_url, std::string_view api_key);

// The secret store's name of a provider's key.
std::string provider_secret_name(std::string_view provider_id);

// The models of the provider with exactly that id; empty for none or an unknown id.
std::vector<std::string> provider_model_choices(const std::vector<providers::ProviderEntry>& providers,
                                                const std::optional<std::string>& provider_id);

struct LaunchSpec {
  std::vector<std::string> args;
  EnvPairs env;
  friend bool operator==(const LaunchSpec&, const LaunchSpec&) = default;
};

// The preset's arguments and variables, then, for a local or WSL launch whose preset names a known
// provider, that provider's variables (its key read from `secrets`, none when unreadable) and
// "--model" with its default model when the preset has no model. OpenCode's model is named after
// the preset's known provider, wherever the launch goes.
// Over SSH the remote side's own sign-in is used: no provider is applied.
LaunchSpec provider_launch_spec(const stores::LaunchPreset& preset, stores::AgentKind kind,
                                const projects::ProjectTarget& location,
                                const std::vector<providers::ProviderEntry>& providers,
                                secrets::SecretStore* secrets);

}  // namespace velbrin::agent_launch
