#include "synth/synthetic.h"

#include <gtest/gtest.h>

namespace velbrin::synth {
namespace {

// The filled texels of a block bitmap as a text grid, "#" filled and "." empty.
bool filled_at(const std::vector<uint8_t>& bitmap, uint32_t w, uint32_t x, uint32_t y) {
  const uint8_t* t = &bitmap[(size_t{y} * w + x) * 4];
  EXPECT_TRUE(t[0] == t[1] && t[1] == t[2] && t[2] == t[3]);
  return t[0] == 255;
}

struct BlockCase {
  char32_t c;
  uint32_t w, h;
  uint32_t x0, y0, x1, y1;  // expected filled rectangle (half-open)
};

TEST(Synthetic, BlockElementsFillExactRectangles) {
  const BlockCase cases[] = {
      {0x2580, 9, 19, 0, 0, 9, 9},   {0x2584, 9, 19, 0, 9, 9, 19}, {0x2581, 9, 7, 0, 7, 9, 7},
      {0x2581, 9, 16, 0, 14, 9, 16}, {0x2594, 9, 7, 0, 0, 0, 0},   {0x2594, 9, 16, 0, 0, 9, 2},
      {0x258F, 7, 10, 0, 0, 0, 0},   {0x258F, 8, 10, 0, 0, 1, 10}, {0x2595, 7, 10, 7, 0, 7, 10},
      {0x2595, 8, 10, 7, 0, 8, 10},  {0x2588, 5, 6, 0, 0, 5, 6},   {0x258C, 9, 4, 0, 0, 4, 4},
      {0x2590, 9, 4, 4, 0, 9, 4},    {0x2587, 8, 16, 0, 2, 8, 16}, {0x2589, 16, 4, 0, 0, 14, 4},
  };
  for (const BlockCase& c : cases) {
    auto bitmap = synthesize_glyph(c.c, c.w, c.h);
    ASSERT_TRUE(bitmap) << std::hex << uint32_t(c.c);
    ASSERT_EQ(bitmap->size(), size_t{c.w} * c.h * 4);
    for (uint32_t y = 0; y < c.h; ++y) {
      for (uint32_t x = 0; x < c.w; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        EXPECT_EQ(filled_at(*bitmap, c.w, x, y), inside)
            << std::hex << uint32_t(c.c) << std::dec << " " << x << "," << y;
      }
    }
  }
}

TEST(Synthetic, HalvesCoverCellExactlyOnce) {
  for (auto [a, b] : {std::pair<char32_t, char32_t>{0x2580, 0x2584}, {0x258C, 0x2590}}) {
    auto first = synthesize_glyph(a, 9, 19), second = synthesize_glyph(b, 9, 19);
    for (size_t i = 0; i < first->size(); i += 4) EXPECT_EQ(int((*first)[i]) + (*second)[i], 255);
  }
}

TEST(Synthetic, QuadrantsGiveExtraColumnToRightAndLower) {
  auto bitmap = synthesize_glyph(0x259A, 9, 19);  // upper left + lower right
  ASSERT_TRUE(bitmap);
  for (uint32_t y = 0; y < 19; ++y) {
    for (uint32_t x = 0; x < 9; ++x) {
      const bool expected = (y < 9 && x < 4) || (y >= 9 && x >= 4);
      EXPECT_EQ(filled_at(*bitmap, 9, x, y), expected) << x << "," << y;
    }
  }
  auto three = synthesize_glyph(0x259F, 4, 4);  // upper right, lower left, lower right
  EXPECT_FALSE(filled_at(*three, 4, 0, 0));
  EXPECT_TRUE(filled_at(*three, 4, 3, 0));
  EXPECT_TRUE(filled_at(*three, 4, 0, 3));
}

TEST(Synthetic, NotSynthesized) {
  for (char32_t c : {char32_t{0x2591}, char32_t{0x2592}, char32_t{0x2593}, char32_t{0x2500}, char32_t{0x2800},
                     char32_t{'A'}, char32_t{0x2730}, char32_t{0x273E}}) {
    EXPECT_FALSE(synthesize_glyph(c, 9, 19)) << std::hex << uint32_t(c);
  }
  EXPECT_FALSE(synthesize_glyph(0x2588, 0, 19));
  EXPECT_FALSE(synthesize_glyph(0x2731, 9, 0));
  EXPECT_FALSE(synthesize_backslash(0, 5));
}

TEST(Synthetic, StarsAreOneSymmetricShape) {
  auto star = synthesize_glyph(0x2731, 15, 15);
  ASSERT_TRUE(star);
  for (char32_t c : {char32_t{0x2733}, char32_t{0x2736}, char32_t{0x273B}, char32_t{0x273D}}) {
    EXPECT_EQ(synthesize_glyph(c, 15, 15), star);
  }
  auto at = [&](uint32_t x, uint32_t y) { return (*star)[(y * 15 + x) * 4]; };
  EXPECT_EQ(at(7, 7), 255);  // core
  EXPECT_EQ(at(0, 0), 0);    // corner beyond the diagonal tip
  EXPECT_GT(at(13, 7), 0);   // right tip at 7 + 0.42 * 15
  // The centre sits at (W - 1) / 2 in texel-centre space, so texel x mirrors to W - 2 - x.
  EXPECT_NEAR(at(13, 7), at(0, 6), 1);
  EXPECT_NEAR(at(7, 13), at(6, 0), 1);
  EXPECT_NEAR(at(3, 3), at(10, 10), 1);
  bool partial = false;
  for (size_t i = 0; i < star->size(); i += 4) partial |= (*star)[i] > 0 && (*star)[i] < 255;
  EXPECT_TRUE(partial) << "anti-aliased edges";
}

TEST(Synthetic, DoubleWidthStarIsCentredAndFollowsShorterSide) {
  auto star = synthesize_glyph(0x2731, 20, 10);
  ASSERT_TRUE(star);
  auto at = [&](uint32_t x, uint32_t y) { return (*star)[(y * 20 + x) * 4]; };
  // Spoke length 0.42 * 10 = 4.2 around centre (9.5, 4.5): nothing beyond it horizontally.
  EXPECT_EQ(at(2, 4), 0);
  EXPECT_EQ(at(17, 4), 0);
  EXPECT_GT(at(13, 4), 0);
  EXPECT_NEAR(at(13, 4), at(5, 4), 1);
}

TEST(Synthetic, BackslashRunsTopLeftToBottomRight) {
  auto bitmap = synthesize_backslash(10, 20);
  ASSERT_TRUE(bitmap);
  auto at = [&](uint32_t x, uint32_t y) { return (*bitmap)[(y * 10 + x) * 4]; };
  EXPECT_GT(at(2, 4), 200);   // near A = (1.8, 3.6)
  EXPECT_GT(at(7, 15), 200);  // near B = (8.2, 16.4)
  EXPECT_EQ(at(8, 3), 0);
  EXPECT_EQ(at(1, 17), 0);
}

}  // namespace
}  // namespace velbrin::synth
