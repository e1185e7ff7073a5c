#pragma once

// Opening the provider editor and the edits made in it. Edits do nothing while it is closed.

#include <cstdint>
#include <string>
#include <string_view>

#include "app_runtime/secrets_state.h"
#include "model_providers/provider_records.h"
#include "model_providers/state.h"

namespace velbrin::provider_ctrl {

// A blank editor in place of any open one.
void open_new_provider(app::ModelProvidersState& model_providers);

// The editor on the provider with that id, its key read from the secret store; an unknown id
// changes nothing.
void edit_provider(app::ModelProvidersState& model_providers, const app::SecretsState& secrets,
                   std::string_view id);

// The kind's template replaces the editor, keeping what the user typed that the kind does not
// decide (id, name, notes, key); a sign-in under way is forgotten.
void choose_provider_kind(app::ModelProvidersState& model_providers, providers::ProviderKind kind);

void set_provider_field(app::ModelProvidersState& model_providers, app::ProviderFormField field,
                        std::string text);

// Adds the trimmed new-model text unless it is empty or listed; the input is cleared either way.
void add_provider_model(app::ModelProvidersState& model_providers);
void remove_provider_model(app::ModelProvidersState& model_providers, std::uint64_t index);
void choose_default_model(app::ModelProvidersState& model_providers, std::uint64_t index);
void toggle_provider_advanced(app::ModelProvidersState& model_providers);

void close_provider_editor(app::ModelProvidersState& model_providers);

}  // namespace velbrin::provider_ctrl
