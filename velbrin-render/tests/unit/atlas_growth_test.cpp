/*
 * Checks how build_with_atlas_room repeats a frame's build when its glyphs don't fit the atlas.
 * Frame is the callable handed to it: each call stores what it can and reports through Build
 * whether anything was left out. The helper and the frame work on the same atlas, so a repeat sees
 * the room just made, and the tests read the final size, contents and build count.
 */
#include "atlas/atlas_growth.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin::atlas {
namespace {

struct Build {
  std::size_t stored = 0;
  bool atlas_full = false;
};

// A frame needing `count` glyphs of `side` x `side` pixels, each under its own key.
struct Frame {
  GlyphAtlas* atlas;
  uint16_t side;
  std::size_t count;
  int builds = 0;

  Build operator()() {
    ++builds;
    Build built;
    const std::vector<uint8_t> pixels(std::size_t{side} * side * 4, 0x7f);
    for (std::size_t i = 0; i < count; ++i) {
      // The side is part of the key, so glyph 0 of a 2048 frame isn't found as glyph 0 of a larger
      // one.
      const GlyphKey key{static_cast<uint16_t>(i), 0, side, 1};
      if (atlas->lookup(key) || atlas->insert_glyph(key, side, side, 0, pixels)) {
        ++built.stored;
      } else {
        // No early exit: later glyphs are still tried, so stored counts all that fitted.
        built.atlas_full = true;
      }
    }
    return built;
  }
};

TEST(AtlasGrowth, GrowsUntilTheFrameFitsAtMostTwice) {
  struct Case {
    std::size_t glyphs;  // 32 x 32 glyphs in a 64 x 64 atlas (4 fit)
    uint16_t side_after;
    int builds;
    bool full_after;
  };
  for (const Case& c : {Case{4, 64, 1, false}, Case{5, 128, 2, false}, Case{16, 128, 2, false},
                        Case{17, 256, 3, false}, Case{65, 256, 3, true}}) {
    GlyphAtlas atlas = *GlyphAtlas::create(64, 64);
    Frame frame{&atlas, 32, c.glyphs};
    const Build built = build_with_atlas_room(atlas, frame);
    EXPECT_EQ(atlas.width(), c.side_after) << c.glyphs;
    EXPECT_EQ(atlas.height(), c.side_after) << c.glyphs;
    EXPECT_EQ(frame.builds, c.builds) << c.glyphs;
    EXPECT_EQ(built.atlas_full, c.full_after) << c.glyphs;
    // At side 256 there is room for 8 x 8 = 64 glyphs of side 32, so the 65th is left out.
    EXPECT_EQ(built.stored, c.full_after ? 64u : c.glyphs) << "every glyph of the kept build is in the atlas";
  }
}

TEST(AtlasGrowth, AFullAtlasAtTheLargestSizeStartsOverEmpty) {
  GlyphAtlas atlas = *GlyphAtlas::create(kMaxAtlasSide, kMaxAtlasSide);
  Frame earlier{&atlas, kMaxAtlasSide, 1};
  ASSERT_FALSE(build_with_atlas_room(atlas, earlier).atlas_full);
  const uint64_t before = atlas.version();

  // A new character no longer fits anywhere: the old glyphs make way.
  Frame other{&atlas, 2048, 1};
  const Build built = build_with_atlas_room(atlas, other);
  EXPECT_FALSE(built.atlas_full);
  EXPECT_EQ(other.builds, 2);
  EXPECT_EQ(atlas.width(), kMaxAtlasSide);
  EXPECT_EQ(atlas.entry_count(), 1u);
  EXPECT_TRUE(std::holds_alternative<Whole>(atlas.atlas_updates_since(before)))
      << "the renderer uploads the new atlas whole";
}

TEST(AtlasGrowth, AFrameLargerThanTheLargestAtlasKeepsWhatFitted) {
  // One glyph fills this atlas and four fill the doubled one, so the fifth fails even after
  // starting empty.
  GlyphAtlas atlas = *GlyphAtlas::create(kMaxAtlasSide / 2, kMaxAtlasSide / 2);
  Frame frame{&atlas, kMaxAtlasSide / 2, 5};
  const Build built = build_with_atlas_room(atlas, frame);
  EXPECT_TRUE(built.atlas_full);
  EXPECT_EQ(built.stored, 4u);
  EXPECT_EQ(frame.builds, 3) << "one growth, one fresh start, then no more tries";
}

}  // namespace
}  // namespace velbrin::atlas
