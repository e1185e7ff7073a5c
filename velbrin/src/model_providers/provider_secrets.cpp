#include "model_providers/provider_secrets.h"

#include <algorithm>
#include <utility>

#include "app_boot/provider_rows.h"

namespace velbrin::provider_ctrl {
namespace {

secrets::SecretStoreError no_store() { return {"no secret store"}; }

// The row learns what the store now holds; a failed write leaves it as it was.
secrets::SecretResult<void> noted(app::ModelProvidersState& model_providers, std::string_view id,
                                  secrets::SecretResult<void> written, bool has_key) {
  if (app::ProviderRow* row = provider_row(model_providers, id); row && written) row->has_key = has_key;
  return written;
}

}  // namespace

secrets::SecretResult<std::optional<std::string>> read_provider_secret(const app::SecretsState& secrets,
                                                                       std::string_view id) {
  if (!secrets.secret_store) return fail(no_store());
  return secrets.secret_store->get(app_boot::provider_secret_user(id));
}

std::string stored_provider_secret(const app::SecretsState& secrets, std::string_view id) {
  auto secret = read_provider_secret(secrets, id);
  return secret && *secret ? std::move(**secret) : std::string();
}

secrets::SecretResult<void> store_provider_secret(app::ModelProvidersState& model_providers,
                                                  const app::SecretsState& secrets, std::string_view id,
                                                  std::string_view secret) {
  if (!secrets.secret_store) return fail(no_store());
  // The store keeps no empty secret: it deletes the entry instead.
  return noted(model_providers, id, secrets.secret_store->set(app_boot::provider_secret_user(id), secret),
               !secret.empty());
}

secrets::SecretResult<void> forget_provider_secret(app::ModelProvidersState& model_providers,
                                                   const app::SecretsState& secrets, std::string_view id) {
  if (!secrets.secret_store) return fail(no_store());
  return noted(model_providers, id, secrets.secret_store->delete_secret(app_boot::provider_secret_user(id)),
               false);
}

const app::ProviderRow* provider_row(const app::ModelProvidersState& model_providers, std::string_view id) {
  const auto found =
      std::ranges::find(model_providers.provider_rows, id,
                        [](const app::ProviderRow& row) -> std::string_view { return row.entry.id; });
  return found == model_providers.provider_rows.end() ? nullptr : &*found;
}

app::ProviderRow* provider_row(app::ModelProvidersState& model_providers, std::string_view id) {
  return const_cast<app::ProviderRow*>(provider_row(std::as_const(model_providers), id));
}

bool provider_has_key(const app::ModelProvidersState& model_providers, std::string_view id) {
  const app::ProviderRow* row = provider_row(model_providers, id);
  return row && row->has_key;
}

}  // namespace velbrin::provider_ctrl
