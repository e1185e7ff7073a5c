#pragma once

// A clipboard bitmap pasted into an agent session becomes a PNG attachment.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/expected.h"

namespace velbrin::clipboard {

// "velbrin-paste-<ms>-<counter>.png"; the counter keeps two pastes of one millisecond apart.
std::string paste_image_name(std::uint64_t unix_ms, std::uint32_t counter);

// An 8-bit RGBA PNG in memory. Errors: "image buffer N != WxHx4", "image dimensions WxH exceed
// u32", "png encode: ..." (a zero side included).
expected<std::vector<std::uint8_t>, std::string> encode_clipboard_image_png(
    std::uint64_t width, std::uint64_t height, std::span<const std::uint8_t> rgba);

}  // namespace velbrin::clipboard
