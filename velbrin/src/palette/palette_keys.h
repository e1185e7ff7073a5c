#pragma once

// The keys of the command palette that its input does not take: Escape closes it, ↓ and ↑ move
// the highlight, Enter runs the highlighted row and Alt+Enter its secondary action; no other key
// reaches the terminal behind it. Its shortcut closes it from anywhere; it opens it only once no
// dialog above the panes took the key (`palette_opening_key`).

#include "app_runtime/app_message.h"
#include "app_runtime/shortcuts_state.h"
#include "palette/state.h"
#include "project_catalog/location_picker/keys.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Whether the press is the chord bound to the command palette.
bool is_palette_chord(const app::ShortcutsState& shortcuts, const app::KeyPressed& press);

PickerKey palette_key(const app::PaletteState& palette, const app::ShortcutsState& shortcuts,
                      const app::WorkspaceState& workspace, const app::KeyPressed& press);
PickerKey palette_opening_key(const app::ShortcutsState& shortcuts, const app::KeyPressed& press);

}  // namespace velbrin::handlers
