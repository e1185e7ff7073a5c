/*
 * Reads, writes and deletes one provider's secret in the secret store and keeps the `has_key` flag
 * of its row in step. Both writing functions pass the store's answer through `noted`, which
 * touches the row only after a success and hands the answer back unchanged. The lookups at the end
 * search the rows in memory and never ask the store.
 */
#include "model_providers/provider_secrets.h"

#include <algorithm>
#include <utility>

#include "app_boot/provider_rows.h"

namespace velbrin::model_providers {
namespace {

secrets::SecretStoreError no_store() { return {"no secret store"}; }

// The row learns what the store now holds; a failed write leaves it as it was.
secrets::SecretResult<void> noted(ModelProvidersState& model_providers, std::string_view id,
                                  secrets::SecretResult<void> written, bool has_key) {
  // An id without a row is no error: the store has already been changed by now, there is just no
  // flag to set.
  if (app_boot::ProviderRow* row = provider_row(model_providers, id); row && written) row->has_key = has_key;
  return written;
}

}  // namespace

secrets::SecretResult<std::optional<std::string>> read_provider_secret(const runtime::SecretsState& secrets,
                                                                       std::string_view id) {
  if (!secrets.secret_store) return fail(no_store());
  return secrets.secret_store->get(app_boot::provider_secret_user(id));
}

std::string stored_provider_secret(const runtime::SecretsState& secrets, std::string_view id) {
  auto secret = read_provider_secret(secrets, id);
  // Two layers fold into the empty text here: a failed read, and a successful read that found no
  // entry. A caller that must tell them apart uses `read_provider_secret`.
  return secret && *secret ? std::move(**secret) : std::string();
}

secrets::SecretResult<void> store_provider_secret(ModelProvidersState& model_providers,
                                                  const runtime::SecretsState& secrets, std::string_view id,
                                                  std::string_view secret) {
  if (!secrets.secret_store) return fail(no_store());
  // The store keeps no empty secret: it deletes the entry instead.
  return noted(model_providers, id, secrets.secret_store->set(app_boot::provider_secret_user(id), secret),
               !secret.empty());
}

secrets::SecretResult<void> forget_provider_secret(ModelProvidersState& model_providers,
                                                   const runtime::SecretsState& secrets,
                                                   std::string_view id) {
  if (!secrets.secret_store) return fail(no_store());
  return noted(model_providers, id, secrets.secret_store->delete_secret(app_boot::provider_secret_user(id)),
               false);
}

const app_boot::ProviderRow* provider_row(const ModelProvidersState& model_providers, std::string_view id) {
  // The first row with the id wins. The projection returns a view, so comparing copies no id.
  const auto found =
      std::ranges::find(model_providers.provider_rows, id,
                        [](const app_boot::ProviderRow& row) -> std::string_view { return row.entry.id; });
  // The pointer leads into the vector, so it must not be kept across `rebuild_provider_rows`,
  // which refills that vector.
  return found == model_providers.provider_rows.end() ? nullptr : &*found;
}

app_boot::ProviderRow* provider_row(ModelProvidersState& model_providers, std::string_view id) {
  // `std::as_const` picks the const overload; without it this function would call itself without
  // end. Casting the const away is sound because the caller's state was not const to begin with.
  return const_cast<app_boot::ProviderRow*>(provider_row(std::as_const(model_providers), id));
}

bool provider_has_key(const ModelProvidersState& model_providers, std::string_view id) {
  const app_boot::ProviderRow* row = provider_row(model_providers, id);
  return row && row->has_key;
}

}  // namespace velbrin::model_providers
