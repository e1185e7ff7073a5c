/*
 * Turns key presses into edit commands and undo kinds, and builds the context menu's flags and
 * labels. Chords are matched on a Latin letter taken from the typed character or the key's
 * position, while the edit kind and the group-breaking test rest on whether the press yields
 * printable text. Nothing here keeps state. The two menu arrays follow the numbering of
 * EditCommand, so their order must change together with it.
 */
#include "text_field/edit_commands.h"

#include "ui_text/interface_language.h"

namespace velbrin::text_field {

char latin_equivalent(const KeyPress& press) {
  const char32_t c = press.character;
  // The typed character wins over the position: where a layout has Z on the key others call Y, 'z'
  // still gives Undo. A Cyrillic U+044F on the Z key fails this test, goes by its position and
  // also ends as 'z'.
  if (c != 0 && c < 0x370) {
    if (c >= U'A' && c <= U'Z') return static_cast<char>(c - U'A' + U'a');
    if (c < 0x80) return static_cast<char>(c);
    // Characters from U+0080 to U+036F, such as U+00DF, match no chord and do not fall back to the
    // position.
    return 0;
  }
  if (press.physical_letter >= 'A' && press.physical_letter <= 'Z')
    return static_cast<char>(press.physical_letter + ('a' - 'A'));
  return press.physical_letter;
}

std::optional<EditCommand> chord_command(const KeyPress& press) {
  if (press.alt) return std::nullopt;
  switch (press.key) {
    case ChordKey::Insert:
      if (press.ctrl && !press.shift) return EditCommand::Copy;
      if (press.shift && !press.ctrl) return EditCommand::Paste;
      return std::nullopt;
    case ChordKey::Delete:
      if (press.shift && !press.ctrl) return EditCommand::Cut;
      return std::nullopt;
    case ChordKey::Letter:
      break;
    default:
      return std::nullopt;
  }
  if (!press.ctrl) return std::nullopt;
  switch (latin_equivalent(press)) {
    case 'z':
      return press.shift ? EditCommand::Redo : EditCommand::Undo;
    case 'y':
      return press.shift ? std::nullopt : std::optional(EditCommand::Redo);
    case 'x':
      return press.shift ? std::nullopt : std::optional(EditCommand::Cut);
    // The terminal's paste chord pastes wherever the keys are; Ctrl+V is the input's own.
    case 'v':
      return press.shift ? std::optional(EditCommand::Paste) : std::nullopt;
    default:
      return std::nullopt;
  }
}

bool has_printable_text(const std::optional<std::string>& text) {
  if (!text) return false;
  // Stops at the first printable character, so only text made wholly of controls reaches the end:
  // "\r" and the bytes 0xC2 0x85 are passed over, while 0xC2 0xA0 counts as printable.
  for (std::size_t i = 0; i < text->size(); ++i) {
    const auto byte = static_cast<unsigned char>((*text)[i]);
    if (byte >= 0x80) {
      // C1 controls (U+0080..U+009F) are 0xC2 0x80..0x9F in UTF-8.
      if (byte == 0xC2 && i + 1 < text->size() && static_cast<unsigned char>((*text)[i + 1]) <= 0x9F) {
        ++i;
        continue;
      }
      return true;
    }
    if (byte >= 32 && byte != 127) return true;
  }
  return false;
}

bool is_alt_chord(const KeyPress& press) { return press.alt && has_printable_text(press.text); }

// Other has the same number as kUnmergedEditKind, so an edit of that kind opens an undo step of
// its own.
EditKind edit_kind_of_key(const KeyPress& press) {
  if (press.key == ChordKey::Backspace) return EditKind::Backspace;
  if (press.key == ChordKey::Delete) return EditKind::Delete;
  return has_printable_text(press.text) ? EditKind::Insert : EditKind::Other;
}

bool key_breaks_edit_group(const KeyPress& press) {
  return press.key != ChordKey::Backspace && press.key != ChordKey::Delete && !has_printable_text(press.text);
}

std::array<bool, kEditCommandCount> edit_menu_flags(const EditMenuState& s) {
  // Delete hangs on the selection alone and stays enabled in a secure field.
  const bool take = s.has_selection && !s.secure;
  return {s.can_undo, s.can_redo, take, take, s.clipboard_has_text, s.has_selection, s.has_text};
}

std::array<EditMenuEntry, kEditCommandCount> edit_menu_entries() {
  const auto entry = [](EditCommand command, std::string_view label, std::string accelerator) {
    return EditMenuEntry{command, ui_text::fixed_text(label), std::move(accelerator)};
  };
  return {entry(EditCommand::Undo, "Undo", "Ctrl+Z"),
          entry(EditCommand::Redo, "Redo", "Ctrl+Y"),
          entry(EditCommand::Cut, "Cut", "Ctrl+X"),
          entry(EditCommand::Copy, "Copy", "Ctrl+C"),
          entry(EditCommand::Paste, "Paste", "Ctrl+V"),
          entry(EditCommand::Delete, "Delete", "Del"),
          entry(EditCommand::SelectAll, "Select All", "Ctrl+A")};
}

}  // namespace velbrin::text_field
