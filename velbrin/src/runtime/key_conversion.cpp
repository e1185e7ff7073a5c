/*
 * Translates a key press field by field into the input model: the key by its variant, the modifier
 * bits into flags, the location by a switch. Values without a counterpart get a fallback instead
 * of an error, so every press yields a result.
 */
#include "runtime/key_conversion.h"

#include <array>
#include <utility>

namespace velbrin::runtime {
namespace {

input::NamedKey to_input_named(NamedKey key) {
  using In = input::NamedKey;
  // The size has to follow the rows: too small does not compile, too large pads the table with
  // zero-valued pairs that the search would also compare.
  static constexpr std::array<std::pair<NamedKey, In>, 41> kTable{{
      {NamedKey::Escape, In::escape},
      {NamedKey::Enter, In::enter},
      {NamedKey::Tab, In::tab},
      {NamedKey::Backspace, In::backspace},
      {NamedKey::Delete, In::delete_key},
      {NamedKey::Insert, In::insert},
      {NamedKey::Home, In::home},
      {NamedKey::End, In::end},
      {NamedKey::Begin, In::begin},
      {NamedKey::PageUp, In::page_up},
      {NamedKey::PageDown, In::page_down},
      {NamedKey::ArrowUp, In::up},
      {NamedKey::ArrowDown, In::down},
      {NamedKey::ArrowLeft, In::left},
      {NamedKey::ArrowRight, In::right},
      {NamedKey::Space, In::space},
      {NamedKey::F1, In::f1},
      {NamedKey::F2, In::f2},
      {NamedKey::F3, In::f3},
      {NamedKey::F4, In::f4},
      {NamedKey::F5, In::f5},
      {NamedKey::F6, In::f6},
      {NamedKey::F7, In::f7},
      {NamedKey::F8, In::f8},
      {NamedKey::F9, In::f9},
      {NamedKey::F10, In::f10},
      {NamedKey::F11, In::f11},
      {NamedKey::F12, In::f12},
      {NamedKey::F13, In::f13},
      {NamedKey::F14, In::f14},
      {NamedKey::F15, In::f15},
      {NamedKey::F16, In::f16},
      {NamedKey::F17, In::f17},
      {NamedKey::F18, In::f18},
      {NamedKey::F19, In::f19},
      {NamedKey::F20, In::f20},
      {NamedKey::F21, In::f21},
      {NamedKey::F22, In::f22},
      {NamedKey::F23, In::f23},
      {NamedKey::F24, In::f24},
      {NamedKey::Menu, In::context_menu},
  }};
  for (const auto& [from, to] : kTable) {
    if (from == key) return to;
  }
  // A named key without a row ends up here. The compiler does not point out a missing row, so a
  // key added to the runtime's enum needs one to keep its identity.
  return In::other;
}

input::KeyLocation to_input_location(KeyLocation location) {
  switch (location) {
    case KeyLocation::Left:
      return input::KeyLocation::left;
    case KeyLocation::Right:
      return input::KeyLocation::right;
    case KeyLocation::Numpad:
      return input::KeyLocation::numpad;
    case KeyLocation::Standard:
      // Standard leaves the switch to share the final return, which also covers a value outside
      // the enumerators.
      break;
  }
  return input::KeyLocation::standard;
}

}  // namespace

input::KeyPress to_input_key(const KeyPressed& press) {
  input::KeyPress out;
  // Text is copied as it came, with no case folding: "A" typed with Shift stays "A", which is why
  // `is_letter_key` compares both cases.
  if (const auto* text = std::get_if<std::string>(&press.key)) {
    out.key = input::CharacterKey{*text};
  } else if (const auto* named = std::get_if<NamedKey>(&press.key)) {
    out.key = to_input_named(*named);
  } else {
    out.key = input::UnidentifiedKey{};
  }
  // Each bit is tested on its own, so combinations survive: kCtrl | kShift sets ctrl and shift and
  // leaves alt and logo false.
  out.modifiers = {.shift = (press.modifiers & kShift) != 0,
                   .ctrl = (press.modifiers & kCtrl) != 0,
                   .alt = (press.modifiers & kAlt) != 0,
                   .logo = (press.modifiers & kLogo) != 0};
  out.location = to_input_location(press.location);
  return out;
}

}  // namespace velbrin::runtime
