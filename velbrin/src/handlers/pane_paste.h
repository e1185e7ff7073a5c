#pragma once

// Ctrl+Shift+V in a terminal pane: the clipboard's text goes to the focused pane's session,
// between the paste markers when the program turned bracketed paste on.

#include "app/app_state.h"
#include "clipboard/clipboard.h"
#include "input/key_event.h"

namespace velbrin::handlers {

bool is_paste_chord(const input::KeyPress& key);

// False when no live pane is focused or the clipboard holds no text.
bool paste_into_focused_pane(const app::App& app, clipboard::Clipboard& clipboard);

}  // namespace velbrin::handlers
