#pragma once

// The editor a provider kind starts from: its usual web site, API address and models.

#include "model_providers/editor_state.h"
#include "providers/provider_file.h"

namespace velbrin::provider_ctrl {

// Custom gives a blank Anthropic editor: a custom endpoint speaks one of the known APIs.
app::ProviderEditor provider_template(providers::ProviderKind kind);

// The editor on a stored provider, with its secret as the key.
app::ProviderEditor editor_for_entry(const providers::ProviderEntry& entry, std::string api_key);

}  // namespace velbrin::provider_ctrl
