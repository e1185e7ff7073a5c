#pragma once

// A Qt key press in the terms of the text fields' chord and undo rules.

#include <cstdint>

#include "text_field/edit_commands.h"

class QKeyEvent;

namespace velbrin::app_qt {

// The Latin letter or digit at an X11 key code's position on a standard board, 0 elsewhere.
char letter_at_key_code(std::uint32_t key_code);

text_field::KeyPress key_press_of(const QKeyEvent& event);

}  // namespace velbrin::app_qt
