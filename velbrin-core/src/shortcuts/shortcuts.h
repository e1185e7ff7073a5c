#pragma once

// The fourteen keyboard actions, their chords, the chord text format, and matching key presses
// against the bindings before a key reaches the terminal.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "input/key_event.h"

namespace velbrin::shortcuts {

enum class KeyAction : std::uint8_t {
  split_horizontal = 0,
  split_vertical = 1,
  close_focused = 2,
  focus_left = 3,
  focus_right = 4,
  focus_up = 5,
  focus_down = 6,
  toggle_side_panel = 7,
  font_increase = 8,
  font_decrease = 9,
  font_reset = 10,
  new_tab = 11,
  command_palette = 12,
  open_settings = 13,
};

inline constexpr std::size_t kKeyActionCount = 14;

// The order in which every walk over all actions goes (settings rows, matching, conflicts).
inline constexpr std::array<KeyAction, kKeyActionCount> kKeyActionDisplayOrder = {
    KeyAction::open_settings,  KeyAction::command_palette,   KeyAction::new_tab,
    KeyAction::close_focused,  KeyAction::toggle_side_panel, KeyAction::split_horizontal,
    KeyAction::split_vertical, KeyAction::font_increase,     KeyAction::font_decrease,
    KeyAction::font_reset,     KeyAction::focus_left,        KeyAction::focus_right,
    KeyAction::focus_up,       KeyAction::focus_down,
};

// One chord: the key text (a named key such as "Left" or "F5", or one canonical character) and
// the modifiers that must be held.
struct KeyChord {
  std::string key;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool command = false;
  friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// Every action's chord; an absent chord disables the action.
struct Keybindings {
  std::array<std::optional<KeyChord>, kKeyActionCount> chords;

  const std::optional<KeyChord>& at(KeyAction action) const {
    return chords[static_cast<std::size_t>(action)];
  }
  std::optional<KeyChord>& at(KeyAction action) { return chords[static_cast<std::size_t>(action)]; }
  friend bool operator==(const Keybindings&, const Keybindings&) = default;
};

// One row of the settings view's shortcut list.
struct DefaultKeyBinding {
  std::string_view name;
  std::string_view chord;
  std::string_view label;
};

std::string_view key_action_name(KeyAction action);
std::optional<KeyAction> key_action_from_name(std::string_view name);
std::string_view key_action_default_chord(KeyAction action);
std::string_view key_action_label(KeyAction action);

// The fourteen rows in display order.
std::vector<DefaultKeyBinding> default_key_bindings();

// The key text a pressed key stands for; none when the key cannot be part of a chord.
std::optional<std::string> format_key_name(const input::LogicalKey& key);

// "|" → "\", "_" → "-", "+" → "="; otherwise ASCII letters upper-cased.
std::string normalize_key_text(std::string_view text);

// "Ctrl+Shift+W", "alt + left", "win+F5": the looser read form of a chord.
expected<KeyChord, std::string> parse_shortcut(std::string_view text);

// The written form: modifiers in the order Ctrl, Shift, Alt, Cmd, then the key, joined with "+".
std::string shortcut_display_text(const KeyChord& chord);

// The chord a key press recorded in the settings view stands for.
expected<KeyChord, std::string> validate_application_shortcut(const input::LogicalKey& key,
                                                              const input::Modifiers& modifiers,
                                                              input::KeyLocation location);

// The first action in display order whose chord the press matches.
std::optional<KeyAction> match_shortcut(const Keybindings& bindings, const input::LogicalKey& key,
                                        const input::Modifiers& modifiers, input::KeyLocation location);

// Stores the chord (absent: disables the action). When another enabled action holds an equal
// chord, returns that action and changes nothing.
std::optional<KeyAction> assign_shortcut(Keybindings& bindings, KeyAction action,
                                         const std::optional<KeyChord>& chord);
std::optional<KeyAction> reset_shortcut_to_default(Keybindings& bindings, KeyAction action);

// Every action on its default chord.
Keybindings default_keybindings();

// The defaults with the `shortcuts` table of config.toml applied: unknown names are skipped, a
// blank text disables the action, a text that does not parse leaves the default.
Keybindings keybindings_from_overrides(const std::map<std::string, std::string>& overrides);

// Action name → written chord ("" for a disabled action), all fourteen.
std::map<std::string, std::string> keybindings_to_names(const Keybindings& bindings);

}  // namespace velbrin::shortcuts
