#pragma once

// The header of a final WebSocket frame, as the broker writes its own and as test clients write
// masked ones.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velbrin::broker {

using FrameHeader = std::array<std::uint8_t, 10>;

// Writes the header of a final frame of `opcode` carrying `length` bytes, in the shortest length
// form, with the mask bit set when a masking key follows it (a client's frames); returns its size.
inline std::size_t encode_frame_header(std::uint8_t opcode, std::size_t length, bool masked,
                                       FrameHeader& header) {
  header[0] = static_cast<std::uint8_t>(0x80 | opcode);  // final
  const std::uint8_t mask_bit = masked ? 0x80 : 0x00;
  if (length < 126) {
    header[1] = static_cast<std::uint8_t>(mask_bit | length);
    return 2;
  }
  if (length <= 0xFFFF) {
    header[1] = static_cast<std::uint8_t>(mask_bit | 126);
    header[2] = static_cast<std::uint8_t>(length >> 8);
    header[3] = static_cast<std::uint8_t>(length);
    return 4;
  }
  header[1] = static_cast<std::uint8_t>(mask_bit | 127);
  for (int i = 0; i < 8; ++i)
    header[2 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(length) >> (56 - 8 * i));
  return 10;
}

}  // namespace velbrin::broker
