#pragma once

// Key strokes that erase a selected stretch of an editable prompt: move to the stretch's end,
// then delete backwards.

#include <cstddef>
#include <string>

namespace velbrin::clipboard {

// `left_moves` Left presses then `erasures` Backspace presses: as win32-input-mode key records
// (down and up each) when the child asked for them, else cursor-left sequences (ESC [ D, or
// ESC O D with application cursor keys) and DEL bytes.
std::string encode_win32_erase_keys(std::size_t left_moves, std::size_t erasures, bool application_cursor,
                                    bool win32_input);

}  // namespace velbrin::clipboard
