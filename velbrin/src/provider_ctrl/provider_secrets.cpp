/*
 * Reads, stores and deletes a provider's secret in the application's secret store, under a user
 * name derived from the provider id by one shared function. Without a store, the functions that
 * return a result fail with the same error.
 */
#include "provider_ctrl/provider_secrets.h"

#include "app_boot/provider_rows.h"

namespace velbrin::provider_ctrl {
namespace {

secrets::SecretStoreError no_store() { return {"no secret store"}; }

}  // namespace

secrets::SecretResult<std::optional<std::string>> read_provider_secret(const app::App& app,
                                                                       std::string_view id) {
  if (!app.secret_store) return fail(no_store());
  return app.secret_store->get(app_boot::provider_secret_user(id));
}

std::string stored_provider_secret(const app::App& app, std::string_view id) {
  auto secret = read_provider_secret(app, id);
  // Folds no store, a failed read and no saved secret into an empty string; a caller that must
  // tell them apart needs read_provider_secret.
  return secret && *secret ? std::move(**secret) : std::string();
}

secrets::SecretResult<void> store_provider_secret(const app::App& app, std::string_view id,
                                                  std::string_view secret) {
  if (!app.secret_store) return fail(no_store());
  return app.secret_store->set(app_boot::provider_secret_user(id), secret);
}

secrets::SecretResult<void> forget_provider_secret(const app::App& app, std::string_view id) {
  if (!app.secret_store) return fail(no_store());
  return app.secret_store->delete_secret(app_boot::provider_secret_user(id));
}

}  // namespace velbrin::provider_ctrl
