#pragma once

// Chords name a letter; with Shift held (or Caps Lock on) the key's text comes upper-cased.

#include <variant>

#include "input/key_event.h"

namespace velbrin::runtime {

// True when the key is the letter `lower` (a to z) in either case.
inline bool is_letter_key(const input::KeyPress& key, char lower) {
  const auto* character = std::get_if<input::CharacterKey>(&key.key);
  if (character == nullptr || character->text.size() != 1) return false;
  const char c = character->text[0];
  return c == lower || c == static_cast<char>(lower - 'a' + 'A');
}

}  // namespace velbrin::runtime
