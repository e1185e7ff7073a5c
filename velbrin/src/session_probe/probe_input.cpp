/*
 * Turns a text or a key name into the bytes a terminal would send for it under the given input
 * modes. Nothing is written here; the caller delivers the result.
 */
#include "session_probe/probe_input.h"

#include <optional>

#include "input/key_event.h"
#include "vt/input_encoders.h"

namespace velbrin::session_probe {
namespace {

// Escape's key-down and key-up records (virtual key 27, scan code 1, character 27).
std::string win32_escape_records() {
  std::string records;
  vt::append_win32_input_record(records, 27, 1, 27, true);
  vt::append_win32_input_record(records, 27, 1, 27, false);
  return records;
}

}  // namespace

std::string build_send_bytes(std::string_view text, const InputModes& modes, bool normalize_tabs,
                             bool submit) {
  std::string bytes =
      vt::encode_paste_for_terminal(text, modes.bracketed_paste, modes.win32_input, normalize_tabs);
  // Added whatever the text is, so an empty text with submit set still presses Enter.
  if (submit) bytes.push_back('\r');
  return bytes;
}

expected<std::string, std::string> probe_key_sequence(std::string_view key_name, const InputModes& modes) {
  input::LogicalKey key;
  input::Modifiers modifiers;
  std::optional<std::string> text;
  if (key_name == "enter") {
    key = input::NamedKey::enter;
  } else if (key_name == "escape") {
    // Returns early because the shared encoder below is not told about this mode. The other keys
    // keep their ordinary encoding even when it is on.
    if (modes.win32_input) return win32_escape_records();
    key = input::NamedKey::escape;
  } else if (key_name == "up") {
    key = input::NamedKey::up;
  } else if (key_name == "down") {
    key = input::NamedKey::down;
  } else if (key_name == "ctrl_c") {
    key = input::CharacterKey{"c"};
    modifiers.ctrl = true;
    // The control byte Ctrl+C produces: 'c' is 0x63, and its low five bits are 3.
    text = "\x03";
  } else {
    return fail(std::string(kUnknownKeyText));
  }
  auto bytes = vt::encode_key_for_terminal(key, modifiers, text, modes.cursor_keys_application,
                                           input::KeyLocation::standard);
  // A key that encodes to nothing is an error, so it is not reported as a delivery of zero bytes.
  if (!bytes || bytes->empty()) return fail(std::string(kNoKeyEncodingText));
  return std::move(*bytes);
}

}  // namespace velbrin::session_probe
