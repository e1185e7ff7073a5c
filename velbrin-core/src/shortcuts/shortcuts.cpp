/*
 * Turns key presses and shortcut text into one canonical key name plus modifier flags, and
 * compares the two. Bindings start from the default chord texts, overrides are laid over them, and
 * a key press is then matched against the bindings in display order. Both the text reader and the
 * key press path go through the same normalisation, and matching depends on that. Changes to a
 * binding report a clash by returning the action that already holds the chord.
 */
#include "shortcuts/shortcuts.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "shortcuts/chord_match.h"
#include "textutil/utf32.h"

namespace velbrin::shortcuts {
namespace {

// The name is the key under which overrides are stored, and the chord is text that must be
// readable by parse_shortcut. If it were not, the action would start unbound.
struct ActionRow {
  std::string_view name;
  std::string_view chord;
  std::string_view label;
};

// Indexed by the action's number.
constexpr std::array<ActionRow, kKeyActionCount> kActions = {{
    {"split_horizontal", "Ctrl+\\", "Split horizontally"},
    {"split_vertical", "Ctrl+Shift+\\", "Split vertically"},
    {"close_focused", "Ctrl+Shift+W", "Close focused pane/tab"},
    {"focus_left", "Alt+Left", "Focus pane left"},
    {"focus_right", "Alt+Right", "Focus pane right"},
    {"focus_up", "Alt+Up", "Focus pane up"},
    {"focus_down", "Alt+Down", "Focus pane down"},
    {"toggle_side_panel", "Ctrl+Shift+B", "Toggle side panel"},
    {"font_increase", "Ctrl+=", "Increase terminal font size"},
    {"font_decrease", "Ctrl+-", "Decrease terminal font size"},
    {"font_reset", "Ctrl+0", "Reset terminal font size"},
    {"new_tab", "Ctrl+Shift+T", "New tab"},
    {"command_palette", "Ctrl+Shift+P", "Command palette"},
    {"open_settings", "Ctrl+,", "Open settings"},
}};

// No range check: the action must be one of the kKeyActionCount numbered entries.
const ActionRow& row(KeyAction action) { return kActions[static_cast<std::size_t>(action)]; }

// Counts characters and not bytes, which separates character keys such as "A" from names such as
// "Tab" or "F5".
bool is_one_char(std::string_view text) { return !text.empty() && utf8_char_count(text) == 1; }

std::optional<std::string_view> named_key_text(input::NamedKey key) {
  using input::NamedKey;
  static constexpr std::array<std::string_view, 12> kFunctionKeys = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                                     "F7", "F8", "F9", "F10", "F11", "F12"};
  switch (key) {
    case NamedKey::tab:
      return "Tab";
    case NamedKey::up:
      return "Up";
    case NamedKey::down:
      return "Down";
    case NamedKey::left:
      return "Left";
    case NamedKey::right:
      return "Right";
    case NamedKey::home:
      return "Home";
    case NamedKey::end:
      return "End";
    case NamedKey::page_up:
      return "PageUp";
    case NamedKey::page_down:
      return "PageDown";
    case NamedKey::backspace:
      return "Backspace";
    case NamedKey::delete_key:
      return "Delete";
    case NamedKey::insert:
      return "Insert";
    default:
      break;
  }
  // Relies on F1 to F12 being consecutive in NamedKey. A key four places after f1 gives index 4
  // and "F5"; keys before f1 give a negative index and fall through to none.
  auto index = static_cast<int>(key) - static_cast<int>(NamedKey::f1);
  if (index >= 0 && index < 12) return kFunctionKeys[static_cast<std::size_t>(index)];
  return std::nullopt;
}

// Keypad keys take part only as the operator characters.
bool keypad_key_allowed(const input::LogicalKey& key) {
  const auto* character = std::get_if<input::CharacterKey>(&key);
  // Named keys are refused here, whatever their name; a keypad digit such as "7" is refused by the
  // list below.
  if (!character) return false;
  const auto& t = character->text;
  return t == "*" || t == "+" || t == "-" || t == "." || t == "/";
}

// Takes the piece twice: lowercased for the name table and the function keys, and as typed for a
// single character. None means the piece is no known key.
std::optional<std::string> parse_key_piece(const std::string& lower, std::string_view piece) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kNames = {{
      {"up", "Up"},
      {"arrowup", "Up"},
      {"down", "Down"},
      {"arrowdown", "Down"},
      {"left", "Left"},
      {"arrowleft", "Left"},
      {"right", "Right"},
      {"arrowright", "Right"},
      {"home", "Home"},
      {"end", "End"},
      {"tab", "Tab"},
      {"pageup", "PageUp"},
      {"pagedown", "PageDown"},
      {"delete", "Delete"},
      {"insert", "Insert"},
      {"backspace", "Backspace"},
  }};
  for (const auto& [name, text] : kNames) {
    if (lower == name) return std::string(text);
  }
  // The size is in bytes, so only an ASCII character is taken here. This also settles a lone "f"
  // as the letter before the function key test.
  if (piece.size() == 1) return normalize_key_text(piece);
  if (lower.size() >= 2 && lower[0] == 'f') {
    std::string_view digits = std::string_view(lower).substr(1);
    std::size_t first = digits.find_first_not_of('0');
    bool all_digits = digits.find_first_not_of("0123456789") == std::string_view::npos;
    std::string_view significant = first == std::string_view::npos ? "" : digits.substr(first);
    // At most two significant digits remain, so stoi sees no more than 99 and cannot overflow.
    // "f0" fails because no significant digit is left, and "f13" fails the range test below.
    if (all_digits && !significant.empty() && significant.size() <= 2) {
      int number = std::stoi(std::string(significant));
      if (number >= 1 && number <= 12) return "F" + std::string(digits);
    }
  }
  return std::nullopt;
}

constexpr std::string_view kNeedsModifier = "character shortcuts require Ctrl, Alt, or Command";

// The name of a key that can be part of a chord: none for a numpad key no chord takes.
std::optional<std::string> chord_key_name(const input::LogicalKey& key, input::KeyLocation location) {
  // The keypad test has to come before naming, because the name no longer tells which part of the
  // keyboard the key came from.
  if (location == input::KeyLocation::numpad && !keypad_key_allowed(key)) return std::nullopt;
  return format_key_name(key);
}

bool chord_matches_name(const KeyChord& chord, std::string_view name, const input::Modifiers& modifiers) {
  // Shift is overlooked for "=" and "-" when the chord does not ask for it, because some layouts
  // need Shift to type the character. With Ctrl and Shift held, "+" is named "=", so it still
  // matches "Ctrl+=". A chord that names Shift itself takes the exact comparison instead.
  const bool shift_ignored =
      modifiers.shift && !chord.shift && (chord.key == "=" || chord.key == "-") && is_one_char(name);
  if (shift_ignored) {
    if (modifiers.ctrl != chord.ctrl || name != chord.key) return false;
  } else if (modifiers.shift != chord.shift || modifiers.ctrl != chord.ctrl) {
    return false;
  }
  // Alt and Command must agree in both branches; the overlooked Shift does not loosen them.
  if (modifiers.alt != chord.alt || modifiers.logo != chord.command) return false;
  return textutil::ascii_equal_ignoring_case(name, chord.key);
}

}  // namespace

std::string_view key_action_name(KeyAction action) { return row(action).name; }
std::string_view key_action_default_chord(KeyAction action) { return row(action).chord; }
std::string_view key_action_label(KeyAction action) { return row(action).label; }

// The comparison is exact and case-sensitive, and the position in the table is the action's
// number.
std::optional<KeyAction> key_action_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    if (kActions[i].name == name) return static_cast<KeyAction>(i);
  }
  return std::nullopt;
}

std::vector<DefaultKeyBinding> default_key_bindings() {
  std::vector<DefaultKeyBinding> rows;
  for (KeyAction action : kKeyActionDisplayOrder) {
    const auto& r = row(action);
    rows.push_back({r.name, r.chord, r.label});
  }
  return rows;
}

std::optional<std::string> format_key_name(const input::LogicalKey& key) {
  if (const auto* named = std::get_if<input::NamedKey>(&key)) {
    auto text = named_key_text(*named);
    if (!text) return std::nullopt;
    return std::string(*text);
  }
  if (const auto* character = std::get_if<input::CharacterKey>(&key)) {
    // Text of several characters, or empty text, names no key.
    if (!is_one_char(character->text)) return std::nullopt;
    return normalize_key_text(character->text);
  }
  return std::nullopt;
}

// Maps three shifted characters to the key they share, so a press that reports "|" while Shift is
// held matches "Ctrl+Shift+\". Only ASCII letters are uppercased; other characters, such as "!",
// stay as they are.
std::string normalize_key_text(std::string_view text) {
  if (text == "|") return "\\";
  if (text == "_") return "-";
  if (text == "+") return "=";
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Reads pieces between plus signs, with modifiers in any order and repeats harmless. "control +
// shift + t" gives Ctrl, Shift and the key "T".
expected<KeyChord, std::string> parse_shortcut(std::string_view text) {
  KeyChord chord;
  bool has_key = false;
  std::size_t start = 0;
  // The last piece sets start to one past the size, which ends the loop. Equality still enters, so
  // a text ending in "+" yields one empty piece.
  while (start <= text.size()) {
    std::size_t plus = text.find('+', start);
    if (plus == std::string_view::npos) plus = text.size();
    std::string_view piece = trim_unicode_white_space(text.substr(start, plus - start));
    start = plus + 1;
    // The plus sign is only a separator, so "Ctrl++" has two empty pieces and ends as missing a
    // key. That key is written "=" instead.
    if (piece.empty()) continue;
    std::string lower = textutil::ascii_lower(piece);
    if (lower == "ctrl" || lower == "control") {
      chord.ctrl = true;
    } else if (lower == "alt") {
      chord.alt = true;
    } else if (lower == "shift") {
      chord.shift = true;
    } else if (lower == "cmd" || lower == "command" || lower == "super" || lower == "logo" ||
               lower == "win") {
      chord.command = true;
    } else {
      // Tested before the piece is read, so in "Ctrl+A+B" the "B" is refused even though it is a
      // valid key.
      if (has_key) return fail(std::string("shortcut must contain exactly one non-modifier key"));
      if (auto key = parse_key_piece(lower, piece)) {
        chord.key = std::move(*key);
        has_key = true;
      }
    }
  }
  if (!has_key) return fail(std::string("shortcut is missing a key"));
  // Shift alone does not count, since Shift and a letter is ordinary typing. Named keys such as
  // "F5" need no modifier.
  if (is_one_char(chord.key) && !chord.ctrl && !chord.alt && !chord.command) {
    return fail(std::string(kNeedsModifier));
  }
  return chord;
}

// The fixed order gives equal chords equal text. parse_shortcut accepts each of these modifier
// words, so the text can be stored and read again.
std::string shortcut_display_text(const KeyChord& chord) {
  std::string out;
  if (chord.ctrl) out += "Ctrl+";
  if (chord.shift) out += "Shift+";
  if (chord.alt) out += "Alt+";
  if (chord.command) out += "Cmd+";
  out += chord.key;
  return out;
}

expected<KeyChord, std::string> validate_application_shortcut(const input::LogicalKey& key,
                                                              const input::Modifiers& modifiers,
                                                              input::KeyLocation location) {
  // Checked ahead of naming so that a refused keypad key gets its own message.
  if (location == input::KeyLocation::numpad && !keypad_key_allowed(key)) {
    return fail(std::string("numpad keys cannot be used as application shortcuts"));
  }
  auto name = format_key_name(key);
  if (!name) return fail(std::string("that key cannot be used as an application shortcut"));
  KeyChord chord;
  // Shift is dropped for "=" and "-" to suit the matching rule: recording Ctrl, Shift and "+"
  // gives "Ctrl+=", which then matches with or without Shift.
  chord.shift = modifiers.shift && *name != "=" && *name != "-";
  if (is_one_char(*name) && !modifiers.ctrl && !modifiers.alt && !modifiers.logo) {
    return fail(std::string(kNeedsModifier));
  }
  // The name is moved only now, because the checks above still read it.
  chord.key = std::move(*name);
  chord.ctrl = modifiers.ctrl;
  chord.alt = modifiers.alt;
  chord.command = modifiers.logo;
  return chord;
}

bool chord_matches(const KeyChord& chord, const input::LogicalKey& key, const input::Modifiers& modifiers,
                   input::KeyLocation location) {
  const std::optional<std::string> name = chord_key_name(key, location);
  return name && chord_matches_name(chord, *name, modifiers);
}

// Returns the first match in display order, so when two actions hold the same chord the earlier
// one wins. Unbound actions are passed over.
std::optional<KeyAction> match_shortcut(const Keybindings& bindings, const input::LogicalKey& key,
                                        const input::Modifiers& modifiers, input::KeyLocation location) {
  // Every typed key is matched against every binding: its name is made once.
  const std::optional<std::string> name = chord_key_name(key, location);
  if (!name) return std::nullopt;
  for (KeyAction action : kKeyActionDisplayOrder) {
    const std::optional<KeyChord>& chord = bindings.at(action);
    if (chord && chord_matches_name(*chord, *name, modifiers)) return action;
  }
  return std::nullopt;
}

// Returns none when the change was made, or the action that already holds an equal chord, in which
// case the bindings are untouched. An empty chord unbinds the action and cannot clash.
std::optional<KeyAction> assign_shortcut(Keybindings& bindings, KeyAction action,
                                         const std::optional<KeyChord>& chord) {
  if (!chord) {
    bindings.at(action).reset();
    return std::nullopt;
  }
  for (KeyAction other : kKeyActionDisplayOrder) {
    // Skipping the action itself lets its current chord be assigned again without reporting a
    // clash.
    if (other == action) continue;
    const auto& held = bindings.at(other);
    if (held && *held == *chord) return other;
  }
  bindings.at(action) = chord;
  return std::nullopt;
}

// Can fail like any assignment: if another action has taken the default chord, that action is
// returned and nothing changes.
std::optional<KeyAction> reset_shortcut_to_default(Keybindings& bindings, KeyAction action) {
  auto chord = parse_shortcut(key_action_default_chord(action));
  return assign_shortcut(bindings, action, chord ? std::optional<KeyChord>(*chord) : std::nullopt);
}

Keybindings default_keybindings() {
  Keybindings bindings;
  for (KeyAction action : kKeyActionDisplayOrder) {
    auto chord = parse_shortcut(key_action_default_chord(action));
    if (chord) bindings.at(action) = std::move(*chord);
  }
  return bindings;
}

// Starts from the defaults, so an action without an override keeps its default chord. Unknown
// names are skipped, and a text that cannot be parsed leaves the default in place. Chords are
// written directly, without the clash test of assign_shortcut.
Keybindings keybindings_from_overrides(const std::map<std::string, std::string>& overrides) {
  Keybindings bindings = default_keybindings();
  for (const auto& [name, text] : overrides) {
    auto action = key_action_from_name(name);
    if (!action) continue;
    // A blank text means deliberately unbound. It must be caught before parsing, which would fail
    // on it and so keep the default.
    if (trim_unicode_white_space(text).empty()) {
      bindings.at(*action).reset();
      continue;
    }
    if (auto chord = parse_shortcut(text)) bindings.at(*action) = std::move(*chord);
  }
  return bindings;
}

// An unbound action is written as an empty text and not left out, because a left-out name would
// come back with its default chord.
std::map<std::string, std::string> keybindings_to_names(const Keybindings& bindings) {
  std::map<std::string, std::string> names;
  for (KeyAction action : kKeyActionDisplayOrder) {
    const auto& chord = bindings.at(action);
    names.emplace(std::string(key_action_name(action)),
                  chord ? shortcut_display_text(*chord) : std::string());
  }
  return names;
}

}  // namespace velbrin::shortcuts
