#include "app_qt/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace velbrin::app_qt {
namespace {

TEST(ByteOrder, EveryPixelOfARowReadRedFirstComesOutBlueFirst) {
  // Lengths on both sides of the blocks swapped at once.
  for (const std::size_t width : {0u, 1u, 15u, 16u, 17u, 33u, 1230u}) {
    std::vector<std::uint8_t> read;  // as OpenGL hands them over: red, green, blue, alpha
    for (std::size_t x = 0; x < width; ++x) {
      const auto seed = static_cast<std::uint8_t>(x * 7);
      read.insert(read.end(), {seed, static_cast<std::uint8_t>(seed + 1), static_cast<std::uint8_t>(seed + 2),
                               static_cast<std::uint8_t>(255 - seed)});
    }
    std::vector<std::uint32_t> pixels(width);
    if (width > 0) std::memcpy(pixels.data(), read.data(), read.size());
    red_blue_swap(pixels);
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* rgba = &read[4 * x];
      const std::uint32_t shown =
          std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
      ASSERT_EQ(pixels[x], shown) << "pixel " << x << " of " << width;
    }
  }
}

}  // namespace
}  // namespace velbrin::app_qt
