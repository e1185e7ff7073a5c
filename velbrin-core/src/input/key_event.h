#pragma once

// A key press as the GUI toolkit reports it, without any toolkit type: the logical key (a named
// key, the text a character key produces with the current modifiers, or an unidentified key),
// the held modifiers and where the key sits. Application shortcuts and the terminal's key
// encoders both read this record.

#include <cstdint>
#include <string>
#include <variant>

namespace velbrin::input {

enum class NamedKey : std::uint8_t {
  tab,
  enter,
  space,
  escape,
  backspace,
  delete_key,
  insert,
  home,
  end,
  begin,  // the keypad's middle key without Num Lock
  page_up,
  page_down,
  up,
  down,
  left,
  right,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  f13,
  f14,
  f15,
  f16,
  f17,
  f18,
  f19,
  f20,
  f21,
  f22,
  f23,
  f24,
  shift,
  control,
  alt,
  super,
  caps_lock,
  num_lock,
  scroll_lock,
  context_menu,
  print_screen,
  pause,
  other,  // a named key none of the above covers
};

// A key that produces text: the text with the current modifiers applied ("+" for Shift and the
// equals key on a US layout).
struct CharacterKey {
  std::string text;
  friend bool operator==(const CharacterKey&, const CharacterKey&) = default;
};

struct UnidentifiedKey {
  friend bool operator==(const UnidentifiedKey&, const UnidentifiedKey&) = default;
};

using LogicalKey = std::variant<NamedKey, CharacterKey, UnidentifiedKey>;

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool logo = false;  // the system logo key (Windows key, Command)
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class KeyLocation : std::uint8_t { standard, left, right, numpad };

struct KeyPress {
  LogicalKey key;
  Modifiers modifiers;
  KeyLocation location = KeyLocation::standard;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace velbrin::input
