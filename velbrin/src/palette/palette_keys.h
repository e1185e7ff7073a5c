#pragma once

// The keys of the command palette that its input does not take: Escape closes it, ↓ and ↑ move
// the highlight, Enter runs the highlighted row and Alt+Enter its secondary action; no other key
// reaches the terminal behind it. Its shortcut closes it from anywhere; it opens it only once no
// dialog above the panes took the key (`palette_opening_key`).

#include "palette/state.h"
#include "runtime/app_message.h"
#include "runtime/dialog_key.h"
#include "runtime/shortcuts_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::palette {

// Whether the press is the chord bound to the command palette.
bool is_palette_chord(const runtime::ShortcutsState& shortcuts, const runtime::KeyPressed& press);

runtime::PickerKey palette_key(const PaletteState& palette, const runtime::ShortcutsState& shortcuts,
                               const runtime::WorkspaceState& workspace, const runtime::KeyPressed& press);
runtime::PickerKey palette_opening_key(const runtime::ShortcutsState& shortcuts,
                                       const runtime::KeyPressed& press);

}  // namespace velbrin::palette
