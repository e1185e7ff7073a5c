#pragma once

// Asking a provider for its balance and keeping the answer on its row.

#include <functional>
#include <string>
#include <string_view>

#include "model_providers/messages.h"
#include "model_providers/state.h"
#include "runtime/app_message.h"
#include "runtime/secrets_state.h"
#include "runtime/task.h"

namespace velbrin::model_providers {

// Marks the provider's row as loading and starts the query with the stored key (the empty key
// when none is stored: the query then says so). An unknown id, or an isolated session, does
// nothing.
runtime::Task request_provider_balance(ModelProvidersState& model_providers,
                                       const runtime::SecretsState& secrets, std::string_view id,
                                       bool isolated);

// The query of one provider: its answer, or the text of what went wrong.
runtime::Task provider_balance_task(std::string id, providers::ProviderEntry entry, std::string api_key);
using BalanceResult = runtime::Outcome<providers::ProviderBalance>;
// The same with the query given: its answer, or the text of the failed job.
runtime::Task provider_balance_task(std::string id, std::function<BalanceResult()> query);

// Clears the row's loading mark; an answer replaces its balance, a failure is logged and the
// balance shown before stays.
void apply_provider_balance(ModelProvidersState& model_providers, ProviderBalanceLoaded& loaded);

}  // namespace velbrin::model_providers
