/*
 * Fills a launch profile with the address, model and key of the provider it names. The provider is
 * found by id, its key is read from the secret store, and the launch code's own credential step
 * merges them into the agent's settings. A profile that names no provider, or an unknown one,
 * comes back unchanged.
 */
#include "panes/profile_provider.h"

#include <algorithm>

#include "agent_launch/profile_command.h"
#include "app_boot/provider_rows.h"

namespace velbrin::panes {

launch_profiles::LaunchProfile with_profile_provider(
    const model_providers::ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
    launch_profiles::LaunchProfile profile) {
  if (!profile.agent.provider) return profile;
  const auto& entries = model_providers.providers.providers;
  const auto provider = std::ranges::find(entries, *profile.agent.provider, &providers::ProviderEntry::id);
  if (provider == entries.end()) return profile;
  std::string key;
  if (secrets.secret_store) {
    if (auto secret = secrets.secret_store->get(app_boot::provider_secret_user(provider->id));
        secret && *secret)
      key = std::move(**secret);
  }
  // Arguments and environment are moved out here and must be moved back below, or the agent would
  // start with neither.
  agent_launch::ProfileLaunchConfig config{std::move(profile.agent.args), std::move(profile.agent.env)};
  agent_launch::apply_provider_credentials(
      config, profile.agent.kind,
      {key, provider->base_url, profile.agent.model.value_or(provider->default_model)});
  profile.agent.args = std::move(config.args);
  profile.agent.env = std::move(config.env);
  return profile;
}

}  // namespace velbrin::panes
