#pragma once

// What the program's text fields add on top of the toolkit's inputs, as plain rules: which key
// chords run which edit command, how an edit is grouped for undo, and which context-menu entries
// are enabled.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velbrin::text_field {

enum class EditKind : std::uint8_t { Insert = 0, Backspace = 1, Delete = 2, Other = 3 };

// The number each command has in the context menu, which returns the same numbers.
enum class EditCommand : std::uint8_t { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };
inline constexpr std::size_t kEditCommandCount = 7;

// The keys a chord is made of, apart from letters.
enum class ChordKey : std::uint8_t { Letter, Insert, Delete, Backspace, Other };

struct KeyPress {
  ChordKey key = ChordKey::Other;
  char32_t character = 0;           // the key's character without modifiers, 0 when it has none
  char physical_letter = 0;         // the Latin letter or digit at the key's position, 0 when unknown
  std::optional<std::string> text;  // the text the press produces
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// The key's letter as a Latin one: its own character when that is below U+0370, otherwise the
// letter of its position, so chords work on non-Latin layouts. Lower case; 0 when there is none.
char latin_equivalent(const KeyPress& press);

// The command a press runs instead of the input's own handling; none passes it on.
std::optional<EditCommand> chord_command(const KeyPress& press);

bool has_printable_text(const std::optional<std::string>& text);

// Alt with a key that types: a chord on Linux desktops, which a field lets go on instead of
// inserting. AltGr's characters come without Alt held, so they are typed as usual.
bool is_alt_chord(const KeyPress& press);

// Backspace and Delete by key, Insert for printable text, Other otherwise.
EditKind edit_kind_of_key(const KeyPress& press);

// A key press that closes the typing group: neither Backspace, Delete nor printable text.
bool key_breaks_edit_group(const KeyPress& press);

struct EditMenuState {
  bool can_undo = false;
  bool can_redo = false;
  bool has_selection = false;
  bool clipboard_has_text = false;
  bool has_text = false;
  bool secure = false;  // refuses Cut and Copy
};

// Enabled flags in command order.
std::array<bool, kEditCommandCount> edit_menu_flags(const EditMenuState& state);

struct EditMenuEntry {
  EditCommand command;
  std::string label;        // in the interface language
  std::string accelerator;  // shown after the label
};

// The seven entries in menu order; separators go after Redo and after Delete.
std::array<EditMenuEntry, kEditCommandCount> edit_menu_entries();

}  // namespace velbrin::text_field
