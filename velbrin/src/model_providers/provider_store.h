#pragma once

// Saving and deleting providers: the list in memory, providers.toml (always rewritten whole from
// the list) and each provider's secret in the secret store.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model_providers/state.h"
#include "providers/provider_file.h"
#include "runtime/secrets_state.h"
#include "runtime/task.h"

namespace velbrin::model_providers {

// The id every GitHub Copilot provider has; there is at most one.
inline constexpr std::string_view kCopilotProviderId = "github-copilot";

// The id a new provider named `name` gets: the name's slug ("provider" when the slug is empty),
// followed by "-2", "-3", … when that id is taken. The Copilot provider's id counts as taken, so
// no other provider ever shares its secret.
std::string new_provider_id(std::string_view name, const std::vector<providers::ProviderEntry>& providers);

// The id a save of the editor stores under: the Copilot id, the edited id, or a new one.
std::string saved_provider_id(const ProviderEditor& editor,
                              const std::vector<providers::ProviderEntry>& providers);

// Shown when the editor turns an existing provider of another kind into GitHub Copilot.
inline constexpr std::string_view kNoCopilotConversion =
    "An existing provider cannot become GitHub Copilot; add a new provider instead.";

// Shown instead of a sign-in when the build names no GitHub OAuth application.
inline constexpr std::string_view kNoGitHubSignIn = "GitHub sign-in is unavailable in this build.";

// True while the editor turns an existing provider of another kind into GitHub Copilot. Its id is
// not the Copilot id and its secret is that provider's key, so neither a save nor a sign-in may go
// ahead: the save would find no entry to replace and the sign-in would overwrite the key.
bool turns_provider_into_copilot(const ProviderEditor& editor,
                                 const std::vector<providers::ProviderEntry>& providers);

// The rows from the list and the secret store; every balance shown before is dropped.
void rebuild_provider_rows(ModelProvidersState& model_providers, const runtime::SecretsState& secrets);

// Saves the open editor and closes it; its errors stay in the editor, which then stays open. The
// task asks for the balance when a key was given. `config_dir` none: nothing is written.
runtime::Task save_provider(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                            const std::optional<std::filesystem::path>& config_dir);

// Removes every provider with that id and its secret, rewrites the file and closes the editor.
runtime::Task delete_provider(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                              std::string_view id, const std::optional<std::filesystem::path>& config_dir);

}  // namespace velbrin::model_providers
