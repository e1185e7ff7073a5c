#pragma once

// The launch presets editor, drawn in the settings page in place of the section's cards: Back,
// the saved presets with a summary line each, "+ New preset", and the chosen preset's form with
// its name, agent, the launch choice rows, Delete (with its confirmation) and Save.

#include <vector>

#include "providers/provider_file.h"
#include "runtime/view_element.h"
#include "settings_dialog/launch_presets_state.h"

namespace velbrin::settings_dialog {

inline constexpr const char* kLaunchPresetRowIdPrefix = "launch-preset-row-";

runtime::AppElement launch_presets_editor_view(const LaunchPresetsEditor& editor,
                                               const std::vector<providers::ProviderEntry>& providers,
                                               const theme::ThemeTokens& palette);

}  // namespace velbrin::settings_dialog
