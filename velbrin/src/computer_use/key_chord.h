#pragma once

// Key chords such as "ctrl+shift+t": modifiers in the order written, then one key, named or a
// single character taken as written.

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

struct KeyChord {
  std::vector<Modifier> modifiers;
  std::variant<NamedKey, char32_t> key;
  bool operator==(const KeyChord&) const = default;
};

// "bad chord: <chord>" for an empty part, an unknown name or an empty chord.
expected<KeyChord, std::string> parse_key_chord(std::string_view chord);

}  // namespace velbrin::computer_use
