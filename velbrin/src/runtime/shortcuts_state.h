#pragma once

// The shortcuts' slice of the application state: the key bindings every keyboard handler looks up
// and the modifier names the shortcut help shows. Filled by application boot and the settings.

#include "app_boot/boot_records.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::runtime {

struct ShortcutsState {
  app_boot::ShortcutLabels shortcut_labels;
  shortcuts::Keybindings keybindings = shortcuts::default_keybindings();
};

}  // namespace velbrin::runtime
