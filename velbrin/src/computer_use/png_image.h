#pragma once

// PNG encoding of captured 8-bit RGBA images.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::computer_use {

expected<std::vector<std::uint8_t>, std::string> encode_rgba_png(std::span<const std::uint8_t> rgba,
                                                                 std::uint32_t width, std::uint32_t height);

}  // namespace velbrin::computer_use
