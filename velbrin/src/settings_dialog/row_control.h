#pragma once

// One row of the settings editor: the setting's label, help text and restart badge around the
// control its kind asks for (switch, number field with or without steppers, text field, choice,
// theme picker, font family picker, fallback list). Built afresh from the editor on every redraw.

#include <optional>

#include "runtime/view_element.h"
#include "settings/settings_schema.h"
#include "settings_dialog/editor_state.h"

namespace velbrin::settings_dialog {

inline constexpr const char* kSettingsRowIdPrefix = "velbrin-settings-row-";

// The value a stepper button sets: the current value moved by `delta` and kept within
// min..max (whole numbers rounded, halves away from zero); none when that changes nothing.
std::optional<settings::SettingValue> stepped_setting_value(const settings::SettingValue& current,
                                                            double delta, double min, double max);

runtime::AppElement settings_row_control(const SettingsEditor& editor, const settings::SettingsRow& row,
                                         const theme::ThemeTokens& palette);

}  // namespace velbrin::settings_dialog
