/*
 * Chooses the bytes for a key press by testing special cases in order, before the general terminal
 * encoding. The order matters: non-ASCII text is taken first, so it never reaches the key encoder
 * unless Ctrl, Alt or the logo key is held.
 */
#include "panes/terminal_key_bytes.h"

#include <algorithm>
#include <cstdint>

#include "runtime/letter_key.h"
#include "vt/input_encoders.h"

namespace velbrin::panes {
namespace {

bool non_ascii(const std::string& text) {
  // Where char is signed, bytes from 0x80 up are negative, so the comparison needs the cast.
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Escape's key-down and key-up records, with the held modifiers as the control-key state.
std::string win32_escape(const input::Modifiers& modifiers) {
  // The flags add up: Ctrl with Shift gives 0x08 | 0x10 = 0x18. The logo key has no part in the
  // state.
  const std::uint32_t state =
      (modifiers.shift ? 0x10u : 0u) | (modifiers.ctrl ? 0x08u : 0u) | (modifiers.alt ? 0x02u : 0u);
  std::string records;
  vt::append_win32_input_record(records, 27, 1, 27, true, state);
  vt::append_win32_input_record(records, 27, 1, 27, false, state);
  return records;
}

}  // namespace

std::optional<std::string> terminal_key_bytes(const input::KeyPress& key,
                                              const std::optional<std::string>& text,
                                              pane_table::SessionKind kind, const TerminalInputModes& modes) {
  const input::Modifiers& held = key.modifiers;
  if (!held.ctrl && !held.alt && !held.logo && text && non_ascii(*text))
    return vt::encode_text_as_win32_input(*text, modes.win32_input);
  // Claude Code reads Ctrl+Z as 0x1F; elsewhere it is the suspend character.
  if (kind == pane_table::SessionKind::ClaudeCode && held == input::Modifiers{.ctrl = true} &&
      runtime::is_letter_key(key, 'z'))
    return std::string("\x1f");
  // The Ctrl+Z case above needs exactly Ctrl held, so Ctrl+Shift+Z in a Claude Code pane passes on
  // to the general encoding.
  if (modes.win32_input && key.key == input::LogicalKey(input::NamedKey::escape)) return win32_escape(held);
  return vt::encode_key_for_terminal(key.key, held, text, modes.application_cursor, key.location);
}

}  // namespace velbrin::panes
