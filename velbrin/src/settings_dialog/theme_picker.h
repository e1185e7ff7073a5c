#pragma once

// The theme entry of the settings editor: the themes by display name, the button that opens the
// themes folder, and a small terminal-like preview drawn in the chosen theme's own colours.

#include "runtime/view_element.h"
#include "settings/settings_schema.h"
#include "settings_dialog/editor_state.h"

namespace velbrin::settings_dialog {

runtime::AppElement settings_theme_picker(const SettingsEditor& editor, const settings::SettingsRow& row,
                                          const theme::ThemeTokens& palette);

}  // namespace velbrin::settings_dialog
