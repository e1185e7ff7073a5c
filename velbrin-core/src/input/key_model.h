#pragma once

// A key press as the toolkit delivers it, without the toolkit: the GUI layer maps its own events
// onto this, and the shortcut matcher and the terminal key encoder read only this.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace velbrin::input {

enum class NamedKey : std::uint8_t {
  Enter,
  Tab,
  Space,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Backspace,
  Escape,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Shift,
  Control,
  Alt,
  Super,
  CapsLock,
  NumLock,
  Other,  // any further named key (media keys, F13 and up, ...)
};

// A key that produces characters: `text` is what the key itself produces with the current
// modifiers (for example "+" for Shift and the equals key, "A" for Shift and the A key).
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
  bool super = false;  // the system logo key
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class KeyLocation : std::uint8_t { Standard, Left, Right, Numpad };

struct KeyPress {
  LogicalKey key;
  Modifiers modifiers;
  // The text the platform produced for this press (for Ctrl+letter the control character).
  std::optional<std::string> text;
  KeyLocation location = KeyLocation::Standard;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace velbrin::input
