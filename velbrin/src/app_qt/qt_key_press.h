#pragma once

// A Qt key press in the terms of the text fields' chord and undo rules.

#include <cstdint>
#include <optional>

#include "text_field/edit_commands.h"

class QKeyEvent;

namespace velbrin::app_qt {

// The Latin letter or digit at an X11 key code's position on a standard board, 0 elsewhere.
char letter_at_key_code(std::uint32_t key_code);

text_field::KeyPress key_press_of(const QKeyEvent& event);

// What a text field does with a key press before (or instead of) Qt's own handling.
struct FieldKeyPlan {
  std::optional<text_field::EditCommand> command;  // a chord: run it, nothing else
  bool leave = false;                              // Escape: the field gives up its focus
  bool pass = false;                               // a chord the field leaves to the window
  bool breaks_group = false;                       // the next edit opens a new undo step
  text_field::EditKind kind = text_field::EditKind::Other;
};

FieldKeyPlan plan_field_key(const QKeyEvent& event, bool focused);

}  // namespace velbrin::app_qt
