/*
 * Checks FrameGlyphLookup against a fake rasterizer whose glyph numbers, image sizes and bearings
 * can be worked out by hand. A test builds a Fixture, in which the resolver owns the fake and the
 * fake writes its rasterizations into the fixture's list. Results are then compared on three
 * sides: the placement returned, the calls recorded and the entries left in the atlas. A call
 * count that stays the same after a repeated lookup is the proof of a cache hit.
 */
#include "cell_frame/glyph_lookup.h"

#include <gtest/gtest.h>

namespace velbrin::cell_frame {
namespace {

// Holds the arguments of one rasterize_index_cells call; the list keeps call order, so back() is
// the latest glyph drawn.
struct RasterCall {
  std::uint16_t glyph;
  std::uint16_t slot;
  fonts::FontStyle style;
  std::uint8_t cells;
};

// Two faces: the primary has ASCII letters and the full block, the fallback has CJK ideographs.
class FakeRasterizer final : public raster::GlyphRasterizer {
 public:
  // Keeps a reference, so the list has to outlive the rasterizer.
  explicit FakeRasterizer(std::vector<RasterCall>& calls) : calls_(calls) {}

  // The glyph number is the code point modulo 1000: U'A' gives 65, U+4E2D (20013) gives 13. Tests
  // rebuild atlas keys with the same formula, so the two must change together. The style is
  // ignored here, so a face has its characters in any style.
  raster::GlyphIndexResult glyph_index(char32_t c, std::uint16_t slot, fonts::FontStyle) override {
    const bool primary = (c >= U'A' && c <= U'z') || c == U'\u2588';
    const bool fallback = c >= 0x4E00 && c <= 0x9FFF;
    if ((slot == 0 && primary) || (slot == 1 && fallback))
      return {true, static_cast<std::uint16_t>(c % 1000)};
    return {};
  }
  // The image is 5 pixels wide per cell and 9 high whatever the glyph or style: 5 by 9 for one
  // cell, 10 by 9 for two. A width therefore tells the cell count, while two styles of a letter
  // look alike.
  std::optional<raster::RasterizedGlyph> rasterize_index_cells(std::uint16_t glyph, std::uint16_t slot,
                                                               fonts::FontStyle style, float,
                                                               std::uint8_t cells) override {
    calls_.push_back({glyph, slot, style, cells});
    raster::RasterizedGlyph image;
    image.width = static_cast<std::uint16_t>(5 * cells);
    image.height = 9;
    image.pixels.assign(std::size_t{image.width} * image.height * 4, 0x80);
    image.left = 1;
    image.top = 11;
    return image;
  }
  // An ascent of 12.6 rounds to 13 but truncates to 12, so a placement's top shows which of the
  // two was used.
  raster::CellMetrics cell_metrics(float) override { return {8.0f, 16.0f, 12.6f}; }
  // "e" with a mark the primary face positions over it, and a mark it has no glyph for.
  std::vector<raster::ShapedGlyph> shape_cluster(std::u32string_view text, std::uint16_t, fonts::FontStyle,
                                                 float) override {
    // Counted before the text is compared, so a cluster that shapes to nothing counts too.
    ++shapes;
    if (text == U"e\u0301") return {{101, 0, 0, 0}, {301, 1, 2.0f, 3.0f}};
    // Glyph 0 stands for a character the face lacks. Index 1 leads back to the ideograph, which
    // another face can supply; in the next case index 0 leads back to the letter, which is already
    // drawn.
    if (text == U"e\u4E2D") return {{101, 0, 0, 0}, {0, 1, 8.0f, 0}};
    if (text == U"e\u0316") return {{101, 0, 0, 0}, {0, 0, 8.0f, 0}};
    return {};
  }
  int shapes = 0;

  // This and the overrides below give no image and record nothing, so a glyph seen by a test can
  // only have come from rasterize_index_cells.
  std::optional<raster::RasterizedGlyph> rasterize_index(std::uint16_t, std::uint16_t, float) override {
    return {};
  }
  std::optional<raster::RasterizedGlyph> rasterize_index_alias(std::uint16_t, std::uint16_t, float) override {
    return {};
  }
  std::optional<std::pair<std::uint16_t, raster::RasterizedGlyph>> rasterize_char(char32_t, std::uint16_t,
                                                                                  float) override {
    return {};
  }
  std::optional<raster::RasterizedGlyph> rasterize_index_styled(std::uint16_t, std::uint16_t,
                                                                fonts::FontStyle, float) override {
    return {};
  }
  std::optional<std::pair<std::uint16_t, raster::RasterizedGlyph>> rasterize_char_styled(char32_t,
                                                                                         std::uint16_t,
                                                                                         fonts::FontStyle,
                                                                                         float) override {
    return {};
  }

 private:
  std::vector<RasterCall>& calls_;
};

// Member order matters: calls is built before the resolver, whose rasterizer refers to it, and
// destroyed after it.
struct Fixture {
  std::vector<RasterCall> calls;
  raster::GlyphResolver resolver{std::make_unique<FakeRasterizer>(calls), 2, 16.7f, false};
  atlas::GlyphAtlas atlas = *atlas::GlyphAtlas::create(256, 256);
};

TEST(GlyphLookup, ClustersAreShapedOnceAndPlacedGlyphByGlyph) {
  Fixture f;
  FrameGlyphLookup lookup(f.resolver, f.atlas, 16.7f, 8.0f, 16.0f);
  const auto placed = lookup.lookup_cluster(U"e\u0301", 1, 0);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].left, 1);
  EXPECT_EQ(placed[1].left, 1 + 2) << "the mark where shaping put it";
  // The letter's top is 13 - 11 = 2, so the mark's is 2 - 3 = -1; a smaller top is higher up.
  EXPECT_EQ(placed[1].top, placed[0].top - 3) << "raised by its offset";
  EXPECT_EQ(lookup.lookup_cluster(U"e\u0301", 1, 0), placed);
  auto& fake = static_cast<FakeRasterizer&>(f.resolver.rasterizer());
  EXPECT_EQ(fake.shapes, 1) << "the shaping is kept";
  EXPECT_EQ(f.calls.size(), 2u) << "each glyph rasterized once";
  // A glyph the face lacks comes from the chain (the fallback face's ideograph), centred over the
  // cell: the pen of a face without it says nothing of where it goes.
  const auto mixed = lookup.lookup_cluster(U"e\u4E2D", 1, 0);
  ASSERT_EQ(mixed.size(), 2u);
  // Integer division gives 1. The pen offset of 8 from the shaping plays no part.
  EXPECT_EQ(mixed[1].left, (8 - 5) / 2);
  EXPECT_EQ(f.calls.back().slot, 1);
  // One the shaping merged into the letter's code point is not the letter again.
  EXPECT_EQ(lookup.lookup_cluster(U"e\u0316", 1, 0), (std::vector<GlyphPlacement>{placed[0]}));
  // A cluster nothing shapes is drawn as its first character.
  EXPECT_EQ(lookup.lookup_cluster(U"A\u0301", 1, 0),
            (std::vector<GlyphPlacement>{*lookup.lookup(U'A', 1, 0)}));
}

TEST(GlyphLookup, FontGlyphsAreRasterizedOncePerKey) {
  Fixture f;
  FrameGlyphLookup lookup(f.resolver, f.atlas, 16.7f, 8.0f, 16.0f);
  const auto first = lookup.lookup(U'A', 1, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->left, 1);
  EXPECT_EQ(first->top, 13 - 11) << "rounded ascent minus the image's top bearing";
  EXPECT_EQ(lookup.lookup(U'A', 1, 0), first);
  EXPECT_EQ(f.calls.size(), 1u) << "the second lookup is a hit";
  // The cell count is part of the key, so the same letter is drawn again at 5 * 2 = 10 pixels
  // wide.
  const auto wide = lookup.lookup(U'A', 2, 0);
  ASSERT_TRUE(wide);
  EXPECT_NE(wide, first) << "one cell and two cells are different entries";
  EXPECT_EQ(wide->width, 10);
  EXPECT_TRUE(f.atlas.lookup({static_cast<std::uint16_t>(U'A' % 1000), 0, 16, 1}).has_value())
      << "the size key is the truncated font size";
  EXPECT_FALSE(lookup.atlas_full());
}

// A frame meets the same letter in several styles, widths and row sizes, in any order: each
// lookup gives the glyph of its own key, the first time and every time after.
TEST(GlyphLookup, EachStyleOfALetterGivesItsOwnGlyphAllFrameLong) {
  struct Key {
    char32_t ch;
    std::uint8_t cells;
    std::uint8_t style;
  };
  // Neighbouring keys differ in one part at a time, so a cache that left out the style, the width
  // or the row size would hand back an earlier key's glyph.
  const std::vector<Key> keys = {
      {U'A', 1, 0},
      {U'A', 1, 1},
      {U'A', 2, 0},
      {U'A', 1, 2},
      {U'A', 1, glyph_style(0, vt::LineSize::DoubleWidth)},
      {U'b', 1, 0},
      {U'b', 1, 3},
  };
  Fixture f;
  FrameGlyphLookup lookup(f.resolver, f.atlas, 16.0f, 8.0f, 16.0f);
  std::vector<GlyphPlacement> first;
  for (const Key& key : keys) {
    const std::optional<GlyphPlacement> placed = lookup.lookup(key.ch, key.cells, key.style);
    ASSERT_TRUE(placed);
    // Styles 0, 1 and 2 of a one-cell U'A' get images of equal size and bearings, so the
    // placements must differ in something else for this to hold.
    for (const GlyphPlacement& earlier : first) EXPECT_NE(*placed, earlier) << "another key's glyph";
    first.push_back(*placed);
  }
  const std::size_t rasterized = f.calls.size();
  for (int round = 0; round < 2; ++round) {
    // Walks the keys backwards; the decrement inside the condition lets the unsigned index reach 0
    // without wrapping.
    for (std::size_t i = keys.size(); i-- > 0;)
      EXPECT_EQ(lookup.lookup(keys[i].ch, keys[i].cells, keys[i].style), first[i]) << "key " << i;
  }
  EXPECT_EQ(f.calls.size(), rasterized) << "every glyph is rasterized once";
}

TEST(GlyphLookup, FallbackFaceGlyphsAreDrawnWithoutTheStyle) {
  Fixture f;
  FrameGlyphLookup lookup(f.resolver, f.atlas, 16.0f, 8.0f, 16.0f);
  ASSERT_TRUE(lookup.lookup(U'B', 1, 1));
  // Slot 0 lacks the ideograph, so slot 1 draws it, and in Regular although style 1 drew U'B' in
  // Bold.
  ASSERT_TRUE(lookup.lookup(U'\u4E2D', 2, 1));
  ASSERT_EQ(f.calls.size(), 2u);
  EXPECT_EQ(f.calls[0].style, fonts::FontStyle::Bold);
  EXPECT_EQ(f.calls[1].slot, 1);
  EXPECT_EQ(f.calls[1].style, fonts::FontStyle::Regular);
  // The glyph is 13 and the second part 1 * 256 + 1 = 257, so the entry is not filed under a bare
  // slot 1.
  EXPECT_TRUE(f.atlas.lookup({static_cast<std::uint16_t>(0x4E2D % 1000), 1 * 256 + 1, 16, 2}).has_value());
}

TEST(GlyphLookup, BlockElementsAreSynthesizedAndMissingGlyphsGiveNothing) {
  Fixture f;
  FrameGlyphLookup lookup(f.resolver, f.atlas, 16.0f, 8.0f, 16.0f);
  const auto box = lookup.lookup(U'\u2588', 1, 0);
  ASSERT_TRUE(box);
  // The block takes the full 8 by 16 cell passed to the lookup; the fake's own image would have
  // been 5 by 9.
  EXPECT_EQ(box->width, 8);
  EXPECT_EQ(box->height, 16);
  EXPECT_EQ(box->left, 0);
  EXPECT_TRUE(f.calls.empty()) << "never reaches the font, although it has the glyph";
  EXPECT_FALSE(lookup.lookup(U'\u0E01', 1, 0)) << "no face has it";
  // A missing glyph and a full atlas both give an empty result; this flag is what tells them
  // apart.
  EXPECT_FALSE(lookup.atlas_full());
}

TEST(GlyphLookup, FullAtlasIsReported) {
  Fixture f;
  // Two cells of 8 by 16 cover all 16 by 16 pixels, which leaves no room for the 5 by 9 letter
  // that follows.
  f.atlas = *atlas::GlyphAtlas::create(16, 16);
  FrameGlyphLookup lookup(f.resolver, f.atlas, 16.0f, 8.0f, 16.0f);
  ASSERT_TRUE(lookup.lookup(U'\u2588', 2, 0)) << "exactly fills the atlas";
  EXPECT_FALSE(lookup.lookup(U'A', 1, 0));
  EXPECT_TRUE(lookup.atlas_full());
}

}  // namespace
}  // namespace velbrin::cell_frame
