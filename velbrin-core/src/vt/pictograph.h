#pragma once

namespace velbrin::vt {

// Whether a character is Extended_Pictographic: most emoji, and what an emoji sequence starts with.
bool is_pictograph(char32_t ch);

}  // namespace velbrin::vt
