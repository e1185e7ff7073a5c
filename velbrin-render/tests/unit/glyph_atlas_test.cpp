/*
 * Tests an atlas that packs glyph bitmaps onto shelves in one four-byte-per-pixel image and
 * records what changed, so that a copy of the image can be brought up to date. insert_glyph finds
 * a place, writes the pixels and stores an entry for lookup, while write_atlas_pixels writes to a
 * given rectangle directly. Changes advance the version, and atlas_updates_since turns an earlier
 * version into nothing to do, a list of regions or a whole upload. Growing drops the entries, so
 * glyphs have to be inserted again afterwards.
 */
#include "atlas/glyph_atlas.h"

#include <gtest/gtest.h>

namespace velbrin::atlas {
namespace {

// Widening w first makes the whole product a size_t. As plain uint16_t operands, w * h would be
// computed as int and could overflow for large sides.
std::vector<uint8_t> filled(uint16_t w, uint16_t h, uint8_t v) {
  return std::vector<uint8_t>(size_t{w} * h * 4, v);
}

// The result of create is dereferenced unchecked, so a caller must not pass a zero side.
GlyphAtlas make(uint16_t w = 1024, uint16_t h = 1024) { return std::move(*GlyphAtlas::create(w, h)); }

TEST(GlyphAtlas, CreationGeometry) {
  EXPECT_EQ(GlyphAtlas::create(0, 10).error(), AtlasError::InvalidGeometry);
  EXPECT_EQ(GlyphAtlas::create(10, 0).error(), AtlasError::InvalidGeometry);
  struct Case {
    uint16_t width;
    uint32_t pitch;
  };
  // A row takes four bytes per pixel, rounded up to a multiple of 256. 64 pixels are exactly 256
  // bytes, 65 are 260 and become 512, and 1000 are 4000 and become 4096.
  for (const Case& c : {Case{1, 256}, Case{64, 256}, Case{65, 512}, Case{1024, 4096}, Case{1000, 4096}}) {
    auto atlas = GlyphAtlas::create(c.width, 4);
    ASSERT_TRUE(atlas) << c.width;
    EXPECT_EQ(atlas->row_pitch(), c.pitch) << c.width;
  }
  auto big = make();
  EXPECT_EQ(big.pixels().size(), 4u * 1024 * 1024);
  EXPECT_EQ(big.atlas_updates_since(big.version()), AtlasUpdates{UpToDate{}});
}

// The first glyph opens a shelf 20 high. The 18-high one fits beside it at x 10, but the 25-high
// one is taller than the shelf and starts a new one at y 20.
TEST(GlyphAtlas, ShelfPackingFirstFit) {
  auto atlas = make();
  auto a = atlas.insert_glyph({1, 0, 12, 1}, 10, 20, 7, filled(10, 20, 1));
  auto b = atlas.insert_glyph({2, 0, 12, 1}, 10, 18, 8, filled(10, 18, 2));
  auto c = atlas.insert_glyph({3, 0, 12, 1}, 10, 25, 9, filled(10, 25, 3));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->rect, (AtlasRect{0, 0, 10, 20}));
  EXPECT_EQ(b->rect, (AtlasRect{10, 0, 10, 18}));
  EXPECT_EQ(c->rect, (AtlasRect{0, 20, 10, 25}));
  // Pixels land at their rectangles; the placement comes back from lookup.
  EXPECT_EQ(atlas.pixels()[10 * 4], 2);
  // Rows are row_pitch() bytes apart, not width times four, so the start of row 20 has to be found
  // through the pitch.
  EXPECT_EQ(atlas.pixels()[20 * atlas.row_pitch()], 3);
  EXPECT_EQ(atlas.lookup({2, 0, 12, 1})->placement, 8u);
  // The key differs from a stored one in its last part alone, and that is enough to miss.
  EXPECT_FALSE(atlas.lookup({2, 0, 12, 2}));
}

TEST(GlyphAtlas, WrittenRowsReachTheLowestPixelWritten) {
  auto atlas = make(1024, 64);
  EXPECT_EQ(atlas.written_rows(), 0u);
  struct Step {
    uint16_t code, width, height;
    uint16_t rows_after;
  };
  // A taller first shelf, a shorter glyph beside it, a new shelf below, the first glyph rewritten
  // and a glyph that no longer fits: the written rows only ever follow what was written.
  for (const Step& step : {Step{1, 10, 20, 20}, Step{2, 10, 5, 20}, Step{3, 10, 30, 50}, Step{1, 10, 20, 50},
                           Step{4, 10, 30, 50}}) {
    (void)atlas.insert_glyph({step.code, 0, 1, 1}, step.width, step.height, 0,
                             filled(step.width, step.height, 1));
    // Glyph 2 is 5 high and sits beside the 20-high glyph 1, so the count stays at 20. Glyph 3 is
    // 30 high, needs a shelf at y 20 and takes the count to 50. Rewriting glyph 1 does not lower
    // it again.
    EXPECT_EQ(atlas.written_rows(), step.rows_after) << step.code;
  }
  // Bytes for fewer rows than the rectangle's write only those rows.
  atlas.write_atlas_pixels({0, 50, 4, 10}, filled(4, 3, 2));
  // The rectangle asks for 10 rows but the bytes cover 3, so the count goes to 50 + 3 and not to
  // 60.
  EXPECT_EQ(atlas.written_rows(), 53u);
}

TEST(GlyphAtlas, FullWhenGlyphDoesNotFit) {
  auto atlas = make(1024, 64);
  // A glyph wider than the atlas is reported as Full, the same error as running out of height,
  // even while the atlas is empty.
  EXPECT_EQ(atlas.insert_glyph({1, 0, 1, 1}, 1025, 1, 0, filled(1025, 1, 1)).error(), AtlasError::Full);
  ASSERT_TRUE(atlas.insert_glyph({2, 0, 1, 1}, 10, 40, 0, filled(10, 40, 1)));
  const uint64_t version = atlas.version();
  // A 30-high glyph sits on the taller first shelf.
  ASSERT_TRUE(atlas.insert_glyph({3, 0, 1, 1}, 10, 30, 0, filled(10, 30, 1)));
  // A 50-high glyph needs a new shelf at y 40 and there is no room.
  EXPECT_EQ(atlas.insert_glyph({4, 0, 1, 1}, 10, 50, 0, filled(10, 50, 1)).error(), AtlasError::Full);
  EXPECT_GT(atlas.version(), version);
  // The two refused glyphs leave no entry behind.
  EXPECT_EQ(atlas.entry_count(), 2u);
}

// Storing a known key again at the same size reuses its rectangle and replaces pixels and
// placement. Another size gets a new rectangle and lookup follows it, so a rectangle kept from
// before must not be used for that key any more.
TEST(GlyphAtlas, ReinsertSameSizeOverwritesOtherSizeReallocates) {
  auto atlas = make();
  auto first = atlas.insert_glyph({5, 0, 12, 1}, 4, 4, 1, filled(4, 4, 9));
  auto same = atlas.insert_glyph({5, 0, 12, 1}, 4, 4, 2, filled(4, 4, 10));
  EXPECT_EQ(first->rect, same->rect);
  EXPECT_EQ(atlas.pixels()[0], 10);
  EXPECT_EQ(atlas.lookup({5, 0, 12, 1})->placement, 2u);
  auto other = atlas.insert_glyph({5, 0, 12, 1}, 6, 4, 3, filled(6, 4, 11));
  EXPECT_NE(other->rect, first->rect);
  EXPECT_EQ(atlas.lookup({5, 0, 12, 1})->rect, other->rect);
}

TEST(GlyphAtlas, UpdatesSinceVersion) {
  auto atlas = make();
  const uint64_t created = atlas.version();
  // No version stands for a copy that has never been filled, which needs the whole image.
  EXPECT_EQ(atlas.atlas_updates_since(std::nullopt), AtlasUpdates{Whole{}});
  EXPECT_EQ(atlas.atlas_updates_since(created), AtlasUpdates{UpToDate{}});
  atlas.insert_glyph({1, 0, 1, 1}, 3, 2, 0, filled(3, 2, 1));
  EXPECT_EQ(atlas.atlas_updates_since(created), (AtlasUpdates{Regions{{AtlasRect{0, 0, 3, 2}}}}));
  const uint64_t after_one = atlas.version();
  atlas.insert_glyph({2, 0, 1, 1}, 3, 2, 0, filled(3, 2, 1));
  // Asking from the version after the first insert leaves that first region out.
  EXPECT_EQ(atlas.atlas_updates_since(after_one), (AtlasUpdates{Regions{{AtlasRect{3, 0, 3, 2}}}}));
  // A version from another atlas is not in this one's record.
  auto other = make();
  EXPECT_EQ(atlas.atlas_updates_since(other.version()), AtlasUpdates{Whole{}});
}

TEST(GlyphAtlas, ChangeLogOverflowForcesWholeUpload) {
  auto atlas = make();
  const uint64_t created = atlas.version();
  const auto pixel = filled(1, 1, 1);
  for (size_t i = 0; i < kChangeLogCapacity; ++i) atlas.write_atlas_pixels({0, 0, 1, 1}, pixel);
  EXPECT_EQ(atlas.change_log_size(), kChangeLogCapacity);
  const uint64_t before = atlas.version();
  // A log that is exactly full can still answer with regions.
  EXPECT_TRUE(std::holds_alternative<Regions>(atlas.atlas_updates_since(created)));
  atlas.write_atlas_pixels({0, 0, 1, 1}, pixel);
  EXPECT_EQ(atlas.change_log_size(), 0u);
  EXPECT_EQ(atlas.atlas_updates_since(created), AtlasUpdates{Whole{}});
  // One write too many empties the log instead of dropping its oldest record. Even a copy just one
  // write behind therefore has to take the whole image.
  EXPECT_EQ(atlas.atlas_updates_since(before), AtlasUpdates{Whole{}});
  EXPECT_EQ(atlas.atlas_updates_since(atlas.version()), AtlasUpdates{UpToDate{}});
}

TEST(GlyphAtlas, OnlyAddedSinceHoldsWhileGlyphsAreOnlyAdded) {
  struct Case {
    const char* what;
    void (*change)(GlyphAtlas&);
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool only_added;
  };
  const Case cases[] = {
      {"nothing", [](GlyphAtlas&) {}, true},
      {"a new glyph",
       [](GlyphAtlas& a) {
         (void)a.insert_glyph({2, 0, 1, 1}, 3, 3, 0, filled(3, 3, 2));
       },
       true},
      {"the glyph stored again",
       [](GlyphAtlas& a) {
         (void)a.insert_glyph({1, 0, 1, 1}, 3, 3, 5, filled(3, 3, 9));
       },
       false},
      {"pixels written over",
       [](GlyphAtlas& a) {
         a.write_atlas_pixels({0, 0, 1, 1}, filled(1, 1, 9));
       },
       false},
      {"more writes than the log keeps",
       [](GlyphAtlas& a) {
         // The loop runs up to and including the capacity, so it stores one glyph more than the
         // log can hold. The codes start at 10 and never repeat glyph 1, so the answer is false
         // although these are all new glyphs: the record that would prove it is gone.
         for (uint16_t i = 0; i <= kChangeLogCapacity; ++i)
           (void)a.insert_glyph({static_cast<uint16_t>(10 + i), 0, 1, 1}, 1, 1, 0, filled(1, 1, 1));
       },
       false},
      {"grown", [](GlyphAtlas& a) { ASSERT_TRUE(grow_glyph_atlas(a)); }, false},
  };
  for (const Case& c : cases) {
    auto atlas = make();
    ASSERT_TRUE(atlas.insert_glyph({1, 0, 1, 1}, 3, 3, 0, filled(3, 3, 1)));
    // Taken after the first glyph is in, so that the insert itself does not count as a change.
    const uint64_t drawn_with = atlas.version();
    c.change(atlas);
    EXPECT_EQ(atlas.only_added_since(drawn_with), c.only_added) << c.what;
    EXPECT_TRUE(atlas.only_added_since(atlas.version())) << c.what;
  }
  // A version this atlas never had: one of another atlas made later.
  auto atlas = make();
  const uint64_t later = make().version();
  EXPECT_FALSE(atlas.only_added_since(later));
}

TEST(GlyphAtlas, ShortBitmapLeavesLastRows) {
  auto atlas = make();
  atlas.write_atlas_pixels({0, 0, 2, 2}, filled(2, 2, 5));
  // The second row gets no bytes and keeps its 5s from the first write.
  atlas.write_atlas_pixels({0, 0, 2, 2}, filled(2, 1, 6));  // one row only
  EXPECT_EQ(atlas.pixels()[0], 6);
  EXPECT_EQ(atlas.pixels()[atlas.row_pitch()], 5);
}

// Growing doubles a side but stops at 4096: 4096 by 2048 becomes 4096 by 4096, and the next call
// returns false and leaves the size as it is. The entries are gone after a growth and the version
// rises, so earlier rectangles are void.
TEST(GlyphAtlas, GrowDoublesUpTo4096) {
  auto atlas = make();
  atlas.insert_glyph({1, 0, 1, 1}, 3, 3, 0, filled(3, 3, 1));
  const uint64_t version = atlas.version();
  ASSERT_TRUE(grow_glyph_atlas(atlas));
  EXPECT_EQ(atlas.width(), 2048);
  EXPECT_EQ(atlas.height(), 2048);
  EXPECT_EQ(atlas.entry_count(), 0u);
  EXPECT_GT(atlas.version(), version);
  auto wide = make(4096, 2048);
  ASSERT_TRUE(grow_glyph_atlas(wide));
  EXPECT_EQ(wide.height(), 4096);
  EXPECT_FALSE(grow_glyph_atlas(wide));
  EXPECT_EQ(wide.width(), 4096);
}

TEST(GlyphAtlas, CopyRegionPadsRows) {
  auto atlas = make();
  atlas.insert_glyph({1, 0, 1, 1}, 3, 2, 0, filled(3, 2, 7));
  const RegionCopy copy = atlas.copy_atlas_region({0, 0, 3, 2});
  // The copy has its own row length, padded to 256 bytes, instead of the 4096 of the atlas. Three
  // pixels fill 12 bytes and the remaining 244 of each row are zero, which makes 512 bytes for two
  // rows.
  EXPECT_EQ(copy.row_length, 256u);
  ASSERT_EQ(copy.bytes.size(), 512u);
  for (size_t r = 0; r < 2; ++r) {
    for (size_t i = 0; i < 256; ++i) EXPECT_EQ(copy.bytes[r * 256 + i], i < 12 ? 7 : 0) << r << " " << i;
  }
}

}  // namespace
}  // namespace velbrin::atlas
