#pragma once

// A provider's secret (its API key, or a GitHub Copilot provider's OAuth token) in the
// application's secret store, under "provider:" and the provider's id. Without a store every
// read and write fails. A write that succeeds also sets the `has_key` of the provider's row, so
// that whether a key is stored can be known without asking the store.

#include <optional>
#include <string>
#include <string_view>

#include "model_providers/state.h"
#include "runtime/secrets_state.h"
#include "secrets/secret_store.h"

namespace velbrin::model_providers {

secrets::SecretResult<std::optional<std::string>> read_provider_secret(const runtime::SecretsState& secrets,
                                                                       std::string_view id);

// The stored secret, or the empty text when none is stored or the store fails.
std::string stored_provider_secret(const runtime::SecretsState& secrets, std::string_view id);

secrets::SecretResult<void> store_provider_secret(ModelProvidersState& model_providers,
                                                  const runtime::SecretsState& secrets, std::string_view id,
                                                  std::string_view secret);

secrets::SecretResult<void> forget_provider_secret(ModelProvidersState& model_providers,
                                                   const runtime::SecretsState& secrets, std::string_view id);

// The provider's settings row; none for an id without one.
const app_boot::ProviderRow* provider_row(const ModelProvidersState& model_providers, std::string_view id);
app_boot::ProviderRow* provider_row(ModelProvidersState& model_providers, std::string_view id);

// Whether a secret is stored for the provider, as its row says: cheap enough for every redraw.
bool provider_has_key(const ModelProvidersState& model_providers, std::string_view id);

}  // namespace velbrin::model_providers
