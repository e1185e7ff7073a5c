/*
 * Translates a Qt key event into a KeyPress and decides from it what a text field does.
 * plan_field_key() tries the outcomes in a fixed order and the first match returns: a command,
 * Escape, an Alt chord, then plain editing with its undo grouping.
 */
#include "app_qt/qt_key_press.h"

#include <QKeyEvent>
#include <array>
#include <string_view>

namespace velbrin::app_qt {

char letter_at_key_code(std::uint32_t key_code) {
  // X11 key codes are the kernel's plus 8; rows of a standard board from the digit row down.
  struct Row {
    std::uint32_t first;
    std::string_view letters;
  };
  static constexpr std::array<Row, 4> kRows = {
      {{10, "1234567890"}, {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}}};
  for (const Row& row : kRows) {
    // Key code 26 falls in the row that starts at 24, at index 2, which is E; codes past a row's
    // last letter match no row.
    if (key_code >= row.first && key_code < row.first + row.letters.size())
      return row.letters[key_code - row.first];
  }
  return 0;
}

text_field::KeyPress key_press_of(const QKeyEvent& event) {
  text_field::KeyPress press;
  const int key = event.key();
  switch (key) {
    case Qt::Key_Insert:
      press.key = text_field::ChordKey::Insert;
      break;
    case Qt::Key_Delete:
      press.key = text_field::ChordKey::Delete;
      break;
    case Qt::Key_Backspace:
      press.key = text_field::ChordKey::Backspace;
      break;
    // Qt's codes for keys without a character, such as Escape or the arrows, start at 0x01000000,
    // above the Unicode range, and so become Other.
    default:
      // Qt names a character key by its unshifted Unicode value (letters in upper case).
      press.key = key >= 0x20 && key < 0x110000 ? text_field::ChordKey::Letter : text_field::ChordKey::Other;
      break;
  }
  if (press.key == text_field::ChordKey::Letter) press.character = static_cast<char32_t>(key);
  press.physical_letter = letter_at_key_code(event.nativeScanCode());
  if (!event.text().isEmpty()) press.text = event.text().toStdString();
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  press.ctrl = modifiers & Qt::ControlModifier;
  press.shift = modifiers & Qt::ShiftModifier;
  press.alt = modifiers & Qt::AltModifier;
  return press;
}

FieldKeyPlan plan_field_key(const QKeyEvent& event, bool focused) {
  const text_field::KeyPress press = key_press_of(event);
  FieldKeyPlan plan;
  // Without focus a field neither runs commands nor reacts to Escape, but the press is still
  // sorted below.
  if (focused) {
    plan.command = text_field::chord_command(press);
    if (plan.command) return plan;
    if (event.key() == Qt::Key_Escape) {
      plan.leave = true;
      return plan;
    }
  }
  // Tested after the commands, so a focused field keeps an Alt press that is one of its own
  // chords.
  if (text_field::is_alt_chord(press)) {
    plan.pass = true;
    return plan;
  }
  plan.breaks_group = text_field::key_breaks_edit_group(press);
  plan.kind = text_field::edit_kind_of_key(press);
  return plan;
}

}  // namespace velbrin::app_qt
