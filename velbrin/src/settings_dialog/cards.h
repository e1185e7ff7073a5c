#pragma once

// One card of a settings section: a titled list of setting rows, the providers list, the launch
// presets card with its "Open editor" button, or the keyboard shortcut list.

#include <vector>

#include "model_providers/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "self_update/state.h"
#include "settings/settings_schema.h"
#include "settings_dialog/state.h"

namespace velbrin::settings_dialog {

inline constexpr const char* kShortcutRowIdPrefix = "velbrin-settings-shortcut-";
inline constexpr const char* kOpenLaunchPresetsId = "velbrin-settings-open-launch-presets";

// `matches` holds the fields the search selects; with an empty search every row is shown.
runtime::AppElement settings_card_view(const SettingsDialogState& settings_dialog,
                                       const model_providers::ModelProvidersState& model_providers,
                                       const self_update::SelfUpdateState& self_update,
                                       const runtime::LookState& look, const settings::SettingsGroup& group,
                                       const std::vector<settings::SettingField>& matches);

}  // namespace velbrin::settings_dialog
