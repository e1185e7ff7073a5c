/*
 * Gives values past U+10FFFF width 1 without asking the character data.
 */
#include "vt/char_width.h"

#include "vt/char_width_data.h"

namespace velbrin::vt::detail {

int width_beyond_table(std::uint32_t ch) { return ch > 0x10FFFF ? 1 : width_from_character_data(ch); }

}  // namespace velbrin::vt::detail
