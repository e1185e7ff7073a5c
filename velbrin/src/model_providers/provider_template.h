#pragma once

// The editor a provider kind starts from: its usual web site, API address and models.

#include "model_providers/editor_state.h"
#include "providers/provider_file.h"

namespace velbrin::model_providers {

// Custom gives a blank Anthropic editor: a custom endpoint speaks one of the known APIs.
ProviderEditor provider_template(providers::ProviderKind kind);

// The editor on a stored provider, with its secret as the key.
ProviderEditor editor_for_entry(const providers::ProviderEntry& entry, std::string api_key);

}  // namespace velbrin::model_providers
