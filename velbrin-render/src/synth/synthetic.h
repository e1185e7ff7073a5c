#pragma once

// Block elements, quadrants and stars drawn from geometry so they fill the cell exactly
// whatever the font; 4 bytes per texel with the coverage in all four.

#include <cstdint>
#include <optional>
#include <vector>

namespace velbrin::synth {

// None when the character is not synthesized or a size is 0.
std::optional<std::vector<uint8_t>> synthesize_glyph(char32_t c, uint32_t width, uint32_t height);

// The backslash drawn for primary families whose own backslash is a yen sign.
std::optional<std::vector<uint8_t>> synthesize_backslash(uint32_t width, uint32_t height);

}  // namespace velbrin::synth
