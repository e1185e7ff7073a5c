#pragma once

// The keys that belong to the settings editor: its shortcut opens it and, while it is open,
// closes it; Escape goes to the editor; during a shortcut capture the next key press is the
// captured chord (Backspace or Delete disable the action, Escape cancels).

#include "app_runtime/app_message.h"
#include "app_runtime/shortcuts_state.h"
#include "project_catalog/location_picker/keys.h"
#include "settings_dialog/state.h"

namespace velbrin::handlers {

PickerKey settings_key(const app::SettingsDialogState& settings_dialog, const app::ShortcutsState& shortcuts,
                       const app::KeyPressed& press);

}  // namespace velbrin::handlers
