#pragma once

// A key chord as an agent writes it ("ctrl+shift+t", "enter", "shift+A"): modifiers in the order
// written, then one key.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace velbrin::computer_use {

enum class Modifier { Control, Shift, Alt, Meta };

enum class NamedKey {
  Return,
  Tab,
  Escape,
  Space,
  Backspace,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right
};

// One Unicode character, entered as text (its case kept as written).
struct CharacterKey {
  char32_t character = 0;
  friend bool operator==(const CharacterKey&, const CharacterKey&) = default;
};

using ChordKey = std::variant<NamedKey, CharacterKey>;

struct KeyChord {
  std::vector<Modifier> modifiers;
  ChordKey key;
};

// Error: "bad chord: " followed by the chord as received.
expected<KeyChord, std::string> parse_key_chord(std::string_view chord);

}  // namespace velbrin::computer_use
