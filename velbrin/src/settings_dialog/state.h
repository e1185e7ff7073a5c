#pragma once

// The settings dialog's slice of the application state.

#include <optional>

#include "settings_dialog/editor_state.h"

namespace velbrin::settings_dialog {

struct SettingsDialogState {
  std::optional<SettingsEditor> settings_editor;  // present while the settings editor is open
};

}  // namespace velbrin::settings_dialog
