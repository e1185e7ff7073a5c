#pragma once

// One card of a settings section: a titled list of setting rows, the providers list, the launch
// presets card with its "Open editor" button, or the keyboard shortcut list.

#include <vector>

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "model_providers/state.h"
#include "self_update/state.h"
#include "settings/settings_schema.h"
#include "settings_dialog/state.h"

namespace velbrin::view {

inline constexpr const char* kShortcutRowIdPrefix = "velbrin-settings-shortcut-";
inline constexpr const char* kOpenLaunchPresetsId = "velbrin-settings-open-launch-presets";

// `matches` holds the fields the search selects; with an empty search every row is shown.
AppElement settings_card_view(const app::SettingsDialogState& settings_dialog,
                              const app::ModelProvidersState& model_providers,
                              const app::SelfUpdateState& self_update, const app::LookState& look,
                              const settings::SettingsGroup& group,
                              const std::vector<settings::SettingField>& matches);

}  // namespace velbrin::view
