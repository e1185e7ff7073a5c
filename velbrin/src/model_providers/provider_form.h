#pragma once

// Opening the provider editor and the edits made in it. Edits do nothing while it is closed.

#include <cstdint>
#include <string>
#include <string_view>

#include "model_providers/provider_records.h"
#include "model_providers/state.h"
#include "runtime/secrets_state.h"

namespace velbrin::model_providers {

// A blank editor in place of any open one.
void open_new_provider(ModelProvidersState& model_providers);

// The editor on the provider with that id, its key read from the secret store; an unknown id
// changes nothing.
void edit_provider(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                   std::string_view id);

// The kind's template replaces the editor, keeping what the user typed that the kind does not
// decide (id, name, notes, key); a sign-in under way is forgotten.
void choose_provider_kind(ModelProvidersState& model_providers, providers::ProviderKind kind);

void set_provider_field(ModelProvidersState& model_providers, ProviderFormField field, std::string text);

// Adds the trimmed new-model text unless it is empty or listed; the input is cleared either way.
void add_provider_model(ModelProvidersState& model_providers);
void remove_provider_model(ModelProvidersState& model_providers, std::uint64_t index);
void choose_default_model(ModelProvidersState& model_providers, std::uint64_t index);
void toggle_provider_advanced(ModelProvidersState& model_providers);

void close_provider_editor(ModelProvidersState& model_providers);

}  // namespace velbrin::model_providers
