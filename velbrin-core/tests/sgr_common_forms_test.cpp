#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "vt/sgr.h"

// The common rendition forms are read at once, in front of the general left-to-right reading:
// both must leave the same pen for any parameters, common or not.

namespace velbrin::vt {
namespace {

Color random_color(std::mt19937& random) {
  switch (random() % 3) {
    case 0:
      return Color{};
    case 1:
      return Color::indexed(static_cast<std::uint8_t>(random()));
    default:
      return Color::rgb(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                        static_cast<std::uint8_t>(random()));
  }
}

TEST(SgrCommonForms, ReadAtOnceLeaveThePenTheGeneralReadingDoes) {
  // Every value the quick reading tells apart, their neighbours, and values that wrap a byte.
  std::vector<std::uint16_t> values = {2, 5, 38, 48, 58, 256, 300, 65535};
  for (std::uint16_t v = 0; v <= 108; ++v) values.push_back(v);
  std::mt19937 random(41);
  for (int round = 0; round < 200000; ++round) {
    std::array<std::uint16_t, 6> params{};
    const std::size_t count = random() % (params.size() + 1);
    for (std::size_t i = 0; i < count; ++i) {
      // The extended colour forms often, so that their selectors and lengths come up.
      params[i] = i == 0 && random() % 3 == 0   ? (random() % 2 == 0 ? 38 : 48)
                  : i == 1 && random() % 2 == 0 ? (random() % 2 == 0 ? 5 : 2)
                                                : values[random() % values.size()];
    }
    const SubParamMask sub_params = random() % 8 == 0 ? static_cast<SubParamMask>(random() & 0x3E) : 0;
    const Pen start{random_color(random), random_color(random), static_cast<CellAttrs>(random() & 0x1FF)};
    const std::span<const std::uint16_t> given(params.data(), count);
    Pen quick = start;
    Pen general = start;
    apply_sgr(quick, given, sub_params);
    apply_sgr_in_order(general, given, sub_params);
    // Byte for byte: cells are written and compared as bytes.
    static_assert(sizeof(Pen) == 16);
    ASSERT_EQ(std::memcmp(&quick, &general, sizeof(Pen)), 0)
        << "round " << round << ", " << count << " parameters, first " << (count > 0 ? params[0] : -1);
  }
}

}  // namespace
}  // namespace velbrin::vt
