#include "model_providers/balance_query.h"

#include "base/log.h"
#include "model_providers/messages.h"
#include "model_providers/provider_secrets.h"
#include "runtime/task_future.h"

namespace velbrin::model_providers {

runtime::Task provider_balance_task(std::string id, providers::ProviderEntry entry, std::string api_key) {
  return provider_balance_task(
      std::move(id), [entry = std::move(entry), api_key = std::move(api_key)]() -> BalanceResult {
        return providers::query_provider_balance(entry, api_key).map_error(providers::provider_error_text);
      });
}

runtime::Task provider_balance_task(std::string id, std::function<BalanceResult()> query) {
  return runtime::task_from_job<BalanceResult>(
      std::move(query), [id = std::move(id)](runtime::JobOutcome<BalanceResult> outcome) {
        return runtime::AppMessage(
            ProviderBalanceLoaded{runtime::outcome_or_failure_text(std::move(outcome), ""), id});
      });
}

runtime::Task request_provider_balance(ModelProvidersState& model_providers,
                                       const runtime::SecretsState& secrets, std::string_view id,
                                       bool isolated) {
  if (isolated) return {};
  app_boot::ProviderRow* row = provider_row(model_providers, id);
  if (!row) return {};
  row->balance_loading = true;
  return provider_balance_task(std::string(id), row->entry, stored_provider_secret(secrets, id));
}

void apply_provider_balance(ModelProvidersState& model_providers, ProviderBalanceLoaded& loaded) {
  app_boot::ProviderRow* row = provider_row(model_providers, loaded.provider_id);
  if (!row) return;
  row->balance_loading = false;
  if (!loaded.result) {
    log::info(log::kApp, "balance fetch failed for {}: {}", loaded.provider_id, loaded.result.error());
    return;
  }
  row->balance = std::move(*loaded.result);
}

}  // namespace velbrin::model_providers
