#pragma once

// The keys that belong to the settings editor: its shortcut opens it and, while it is open,
// closes it; Escape goes to the editor; during a shortcut capture the next key press is the
// captured chord (Backspace or Delete disable the action, Escape cancels).

#include "project_catalog/location_picker/keys.h"
#include "runtime/app_message.h"
#include "runtime/shortcuts_state.h"
#include "settings_dialog/state.h"

namespace velbrin::settings_dialog {

// The keys of the open editor; none while it is closed.
runtime::PickerKey settings_key(const SettingsDialogState& settings_dialog,
                                const runtime::ShortcutsState& shortcuts, const runtime::KeyPressed& press);

// The shortcut while the editor is closed opens it. Being a shortcut, it is asked only once the
// dialogs, overlays and menus that hold the keys have let the key pass.
runtime::PickerKey settings_opening_key(const SettingsDialogState& settings_dialog,
                                        const runtime::ShortcutsState& shortcuts,
                                        const runtime::KeyPressed& press);

}  // namespace velbrin::settings_dialog
