#pragma once

// A launch profile that names a model provider starts its agent with the provider's key, base
// address and model.

#include "launch_profiles/launch_profile.h"
#include "model_providers/state.h"
#include "runtime/secrets_state.h"

namespace velbrin::panes {

// The profile with the provider's values added to its agent's arguments and environment where
// the profile has not set them. A provider that is not loaded adds nothing; a key that is missing
// or cannot be read counts as empty.
launch_profiles::LaunchProfile with_profile_provider(
    const model_providers::ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
    launch_profiles::LaunchProfile profile);

}  // namespace velbrin::panes
