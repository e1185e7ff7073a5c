#pragma once

// The launch options dialog's card: preset, model, permission mode or sandbox, effort,
// provider, environment variables, preset name, the remember checkbox and the buttons. Every
// control reports as one launch options message.

#include <optional>
#include <string>
#include <vector>

#include "agents/launcher/launch_options_dialog.h"
#include "agents/state.h"
#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "model_providers/state.h"
#include "providers/provider_file.h"

namespace velbrin::view {

// The project's name as the launcher showed it, or the folder's last path component.
std::string launch_place_label(const app::LaunchSubject& subject);

// The provider and model choices come from `providers` (those of providers.toml).
AppElement launch_options_view(const app::LaunchOptionsDialog& dialog,
                               const std::vector<providers::ProviderEntry>& providers,
                               const std::string& place_label, const theme::ThemeTokens& palette);

// The dialog when it belongs to this window.
std::optional<AppElement> launch_options_layer(const app::AgentsState& agents,
                                               const app::ModelProvidersState& model_providers,
                                               const app::LookState& look, app::WindowId window);

}  // namespace velbrin::view
