#pragma once

// The launch options dialog's card: preset, model, permission mode or sandbox, effort,
// provider, environment variables, preset name, the remember checkbox and the buttons. Every
// control reports as one launch options message.

#include <optional>
#include <string>
#include <vector>

#include "agent_state/launch_options_dialog.h"
#include "agent_state/state.h"
#include "model_providers/state.h"
#include "providers/provider_file.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"

namespace velbrin::agents {

// The project's name as the launcher showed it, or the folder's last path component.
std::string launch_place_label(const agent_state::LaunchSubject& subject);

// The provider and model choices come from `providers` (those of providers.toml).
runtime::AppElement launch_options_view(const agent_state::LaunchOptionsDialog& dialog,
                                        const std::vector<providers::ProviderEntry>& providers,
                                        const std::string& place_label, const theme::ThemeTokens& palette);

// The dialog when it belongs to this window.
std::optional<runtime::AppElement> launch_options_layer(
    const agent_state::AgentsState& agents, const model_providers::ModelProvidersState& model_providers,
    const runtime::LookState& look, runtime::WindowId window);

}  // namespace velbrin::agents
