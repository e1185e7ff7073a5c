#pragma once

// The bytes a key press sends to the focused terminal, once no dialog, shortcut or chord took it.
// Pure: the caller copies the input modes from the pane's screen under its lock.

#include <optional>
#include <string>

#include "input/key_event.h"
#include "pane_table/pane_table.h"

namespace velbrin::panes {

struct TerminalInputModes {
  bool application_cursor = false;  // DEC private mode 1
  bool win32_input = false;         // mode 9001
  friend bool operator==(const TerminalInputModes&, const TerminalInputModes&) = default;
};

// Text with a character outside ASCII, typed without Ctrl, Alt or the logo key, goes as text
// (as key records in win32-input-mode); Ctrl+Z in a Claude Code pane is the unit separator
// 0x1F; Escape in win32-input-mode is its key-down and key-up records; everything else is the
// terminal key encoding. None when the key has no bytes.
std::optional<std::string> terminal_key_bytes(const input::KeyPress& key,
                                              const std::optional<std::string>& text,
                                              pane_table::SessionKind kind, const TerminalInputModes& modes);

}  // namespace velbrin::panes
