#pragma once

// Editing the keyboard shortcuts from the settings editor: capturing a chord, disabling an
// action and resetting it to its default. Each change goes to the live bindings and to the
// [shortcuts] table of config.toml; refusals and conflicts become the editor's notice.

#include <string_view>

#include "runtime/app_message.h"
#include "runtime/shortcuts_state.h"
#include "settings_dialog/fields.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/state.h"

namespace velbrin::settings_dialog {

// The shortcut list's steps; an unknown action name changes nothing.
void begin_shortcut_capture(SettingsDialogState& settings_dialog, std::string_view action);
void take_captured_shortcut(SettingsDialogState& settings_dialog, runtime::ShortcutsState& shortcuts,
                            ShortcutCaptured& message, const SettingsFiles& files);
void disable_shortcut(SettingsDialogState& settings_dialog, runtime::ShortcutsState& shortcuts,
                      std::string_view action, const SettingsFiles& files);
void reset_shortcut(SettingsDialogState& settings_dialog, runtime::ShortcutsState& shortcuts,
                    std::string_view action, const SettingsFiles& files);
void cancel_shortcut_capture(SettingsDialogState& settings_dialog);

}  // namespace velbrin::settings_dialog
