/*
 * Covers the way from font settings and two scales to a ready font raster: pixel size, cell size,
 * atlas side, the assembled raster with its resolver, and the choice of the next font size.
 * Assembly is tested with a rasterizer that returns set metrics and logs the sizes it is asked
 * for, so the arithmetic can be checked without a font. Later tests build rasters through the font
 * loader. The raster scale decides the pixel size and the atlas side, while the view scale only
 * divides the whole-pixel cell back into view units.
 */
#include "raster/raster_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velbrin::raster {
namespace {

// Answers every metrics question with fixed metrics and remembers the sizes it was asked for.
class FixedMetricsRasterizer final : public GlyphRasterizer {
 public:
  // The list behind asked is not owned and must outlive the raster that takes over this
  // rasterizer. The tests declare it before the raster, so it is destroyed after it.
  FixedMetricsRasterizer(CellMetrics metrics, std::vector<float>* asked) : metrics_(metrics), asked_(asked) {}
  std::optional<RasterizedGlyph> rasterize_index(uint16_t, uint16_t, float) override { return std::nullopt; }
  std::optional<RasterizedGlyph> rasterize_index_alias(uint16_t, uint16_t, float) override {
    return std::nullopt;
  }
  std::optional<std::pair<uint16_t, RasterizedGlyph>> rasterize_char(char32_t, uint16_t, float) override {
    return std::nullopt;
  }
  std::optional<RasterizedGlyph> rasterize_index_styled(uint16_t, uint16_t, fonts::FontStyle,
                                                        float) override {
    return std::nullopt;
  }
  std::optional<RasterizedGlyph> rasterize_index_cells(uint16_t, uint16_t, fonts::FontStyle, float,
                                                       uint8_t) override {
    return std::nullopt;
  }
  std::optional<std::pair<uint16_t, RasterizedGlyph>> rasterize_char_styled(char32_t, uint16_t,
                                                                            fonts::FontStyle,
                                                                            float) override {
    return std::nullopt;
  }
  GlyphIndexResult glyph_index(char32_t, uint16_t, fonts::FontStyle) override { return {}; }
  CellMetrics cell_metrics(float size) override {
    // Logging the argument shows a test both which pixel size was measured and how often.
    asked_->push_back(size);
    return metrics_;
  }

 private:
  CellMetrics metrics_;
  std::vector<float>* asked_;
};

// Hands the rasterizer over to the raster, so asked is all a test keeps to see what was measured.
// The 3 comes back as the resolver's font count.
TerminalFontRaster fixed_raster(CellMetrics metrics, float font_size, float raster_scale, float view_scale,
                                std::vector<float>* asked) {
  return assemble_terminal_font_raster(std::make_unique<FixedMetricsRasterizer>(metrics, asked), 3, false,
                                       font_size, raster_scale, view_scale);
}

TEST(TerminalCellSizeTest, RoundsUpAndKeepsAtLeastOnePixel) {
  struct Case {
    CellMetrics metrics;
    float view_scale;
    TerminalCellSize expected;
  };
  // Rounding up happens in physical pixels, before the view scale is applied: 21.2 becomes 22, and
  // at 1.25 the view height is 22 / 1.25 = 17.6. Zero, negative and NaN sizes all end at one
  // pixel.
  const Case cases[] = {
      {{9.6f, 21.2f, 16}, 1.0f, {10, 22, 10.0f, 22.0f}},
      {{9.6f, 21.2f, 16}, 1.25f, {10, 22, 8.0f, 17.6f}},
      {{0.2f, 0.0f, 0}, 1.0f, {1, 1, 1.0f, 1.0f}},
      {{8.0f, 16.0f, 12}, 2.0f, {8, 16, 4.0f, 8.0f}},
      {{std::numeric_limits<float>::quiet_NaN(), -3.0f, 0}, 1.0f, {1, 1, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    const TerminalCellSize cell = terminal_cell_size(c.metrics, c.view_scale);
    EXPECT_EQ(cell.physical_width, c.expected.physical_width) << c.metrics.cell_width;
    EXPECT_EQ(cell.physical_height, c.expected.physical_height) << c.metrics.cell_height;
    EXPECT_FLOAT_EQ(cell.view_width, c.expected.view_width);
    EXPECT_FLOAT_EQ(cell.view_height, c.expected.view_height);
  }
}

TEST(TerminalCellSizeTest, ZeroViewScaleGivesAHugeFiniteCell) {
  // The scale of 0 is replaced by kScaleEpsilon before the division, which keeps the result
  // finite.
  const TerminalCellSize cell = terminal_cell_size({8, 16, 12}, 0.0f);
  EXPECT_TRUE(std::isfinite(cell.view_width));
  EXPECT_FLOAT_EQ(cell.view_width, 8.0f / kScaleEpsilon);
  EXPECT_FLOAT_EQ(cell.view_height, 16.0f / kScaleEpsilon);
}

TEST(RasterPixelSizeTest, PointsToPixelsAtTheRasterScale) {
  // 12 points are 12 * 4 / 3 = 16 pixels, and the raster scale multiplies that: 24 at 1.5.
  EXPECT_NEAR(raster_pixel_size(12, 1.0f), 16.0f, 1e-4f);
  EXPECT_NEAR(raster_pixel_size(12, 1.5f), 24.0f, 1e-4f);
  // Zero and negative scales are both raised to kScaleEpsilon, so the pixel size stays above 0.
  EXPECT_FLOAT_EQ(raster_pixel_size(12, 0.0f), 12 * kPointsToPixels * kScaleEpsilon);
  EXPECT_FLOAT_EQ(raster_pixel_size(12, -2.0f), 12 * kPointsToPixels * kScaleEpsilon);
}

TEST(RasterAtlasSideTest, HoldsAsManyGlyphsAtEveryScale) {
  struct Case {
    float raster_scale;
    uint16_t side;
  };
  // The sides match 512 times the scale, rounded up to a power of two and held between 512 and
  // 4096: 1.25 needs 640 and gets 1024, 3 needs 1536 and gets 2048, and 100 stops at 4096.
  for (const Case c : {Case{1.0f, 512}, Case{0.5f, 512}, Case{0.0f, 512}, Case{1.25f, 1024}, Case{2.0f, 1024},
                       Case{3.0f, 2048}, Case{4.0f, 2048}, Case{6.0f, 4096}, Case{100.0f, 4096}})
    EXPECT_EQ(raster_atlas_side(c.raster_scale), c.side) << c.raster_scale;
  // A raster at twice the scale starts with the larger atlas.
  std::vector<float> asked;
  EXPECT_EQ(fixed_raster({8, 16, 12}, 14, 2, 1, &asked).atlas.width(), 1024);
}

TEST(AssembleRasterTest, MeasuresAtThePixelSizeAndClampsScales) {
  std::vector<float> asked;
  const TerminalFontRaster raster = fixed_raster({0.2f, 17.5f, 13}, 12, 1.5f, 0.0f, &asked);
  // One metrics query serves the whole assembly. It asks for 12 points at raster scale 1.5, and
  // the view scale of 0 has no part in it.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NEAR(asked[0], 24.0f, 1e-4f);
  EXPECT_FLOAT_EQ(raster.pixel_size, asked[0]);
  EXPECT_EQ(raster.resolver->pixel_size(), raster.pixel_size);
  EXPECT_EQ(raster.resolver->font_count(), 3);
  EXPECT_EQ(raster.cell.physical_width, 1u);
  EXPECT_EQ(raster.cell.physical_height, 18u);
  EXPECT_FLOAT_EQ(raster.cell.view_width, 1.0f / kScaleEpsilon);
  // The raster keeps the metrics unrounded beside the cell, where 0.2 has become 1 pixel and 17.5
  // has become 18.
  EXPECT_EQ(raster.metrics, (CellMetrics{0.2f, 17.5f, 13}));
}

TEST(AssembleRasterTest, AtlasIsEmptyZeroFilledAndNumberedInSequence) {
  std::vector<float> asked;
  const TerminalFontRaster first = fixed_raster({8, 16, 12}, 14, 1, 1, &asked);
  const TerminalFontRaster second = fixed_raster({8, 16, 12}, 14, 1, 1, &asked);
  EXPECT_EQ(first.atlas.width(), 512);
  EXPECT_EQ(first.atlas.height(), 512);
  // 512 * 512 pixels of 4 bytes each.
  EXPECT_EQ(first.atlas.pixels().size(), 1048576u);
  EXPECT_TRUE(std::all_of(first.atlas.pixels().begin(), first.atlas.pixels().end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(first.atlas.entry_count(), 0u);
  // Other tests in the same process may have used up ids already, so the first one is only checked
  // to be at least 1. The difference of exactly one below holds as long as no other atlas is
  // numbered between the two assemblies.
  EXPECT_GE(first.atlas_id, 1u);
  EXPECT_EQ(first.atlas_id, first.atlas.version());
  EXPECT_EQ(second.atlas_id, first.atlas_id + 1);
}

TEST(AssembleRasterTest, WritesTheRasterReportLine) {
  std::vector<float> asked;
  ::testing::internal::CaptureStderr();
  // The raster is thrown away and only the line it prints matters. 9.6 x 21.2 rounds up to 10 x 22
  // pixels, and dividing by 1.25 gives 8 x 17.6.
  fixed_raster({9.6f, 21.2f, 16}, 12, 1.0f, 1.25f, &asked);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Compares the whole captured text, so any further output during assembly would fail the test
  // too.
  EXPECT_EQ(err,
            "[velbrin] raster_scale=1 view_scale=1.25 font_size=12 cell=8x17.6 (view) phys_cell=10x22 "
            "atlas=512x512\n");
}

TEST(AssembleRasterTest, SharedRasterTakesResolverAndAtlas) {
  std::vector<float> asked;
  TerminalFontRaster raster = fixed_raster({8, 16, 12}, 14, 1, 1, &asked);
  // The id and the resolver's address are noted before the move, since raster gives both parts up
  // to the shared object.
  const uint64_t id = raster.atlas_id;
  GlyphResolver* resolver = raster.resolver.get();
  const auto shared = share_font_raster(std::move(raster));
  // Declared after shared, the lock is released before shared goes away, so the mutex still exists
  // when it is unlocked.
  std::lock_guard lock(shared->mutex);
  EXPECT_EQ(shared->resolver.get(), resolver);
  EXPECT_EQ(shared->atlas.version(), id);
  EXPECT_EQ(shared->atlas.width(), kRasterAtlasSide);
}

// Without fallbacks the resolver holds a single font, and results do not depend on which fallback
// fonts the machine has.
fonts::TerminalFontSettings bundled_font() {
  auto font = fonts::default_font_section();
  font.fallback.clear();
  return font;
}

TEST(RebuildTerminalFontRasterTest, BundledFontAtTwoScales) {
  const auto at_one = rebuild_terminal_font_raster(bundled_font(), 12, 1.0f, 1.0f);
  ASSERT_TRUE(at_one);
  EXPECT_NEAR(at_one->pixel_size, 16.0f, 1e-4f);
  // JetBrains Mono advances 0.6 em.
  EXPECT_NEAR(at_one->metrics.cell_width, 0.6f * 16, 0.01f);
  EXPECT_EQ(at_one->cell.physical_width, 10u);
  EXPECT_EQ(at_one->resolver->font_count(), 1);

  const auto at_one_and_half = rebuild_terminal_font_raster(bundled_font(), 12, 1.5f, 1.5f);
  ASSERT_TRUE(at_one_and_half);
  EXPECT_NEAR(at_one_and_half->pixel_size, 24.0f, 1e-4f);
  EXPECT_EQ(at_one_and_half->resolver->pixel_size(), at_one_and_half->pixel_size);
  // At 24 pixels the advance is 14.4, so the cell is 15 physical pixels wide and 15 / 1.5 = 10
  // view units.
  EXPECT_FLOAT_EQ(at_one_and_half->cell.view_width, at_one_and_half->cell.physical_width / 1.5f);
  // The size argument wins over the size inside the settings.
  EXPECT_NEAR(at_one_and_half->metrics.cell_width, 0.6f * 24, 0.01f);
}

TEST(RebuildTerminalFontRasterTest, MissingFamilyFallsBackToBundledAndGothicIsFlagged) {
  auto font = bundled_font();
  font.family = "MS Gothic";
  const auto raster = rebuild_terminal_font_raster(font, 14, 1, 1);
  ASSERT_TRUE(raster);
  // The flag follows the family that was asked for, so it is set even where the bundled face does
  // the drawing.
  EXPECT_TRUE(raster->ms_gothic);
  EXPECT_TRUE(raster->resolver->ms_gothic());
  EXPECT_TRUE(raster->resolver->resolve_glyph_font('A', fonts::FontStyle::Regular).found);
}

TEST(FontSizeStepTest, EveryStepChangesTheCellWidthAndGoesNoFurtherThanThat) {
  // One rasterizer serves all three scales, because cell_metrics takes the pixel size as an
  // argument and width works that size out for each scale.
  const auto rasterizer = build_font_rasterizer(bundled_font(), 1.0f);
  ASSERT_TRUE(rasterizer);
  for (const float scale : {1.0f, 1.25f, 2.0f}) {
    const auto width = [&](float size) {
      return terminal_cell_size(rasterizer->cell_metrics(raster_pixel_size(size, scale)), 1).physical_width;
    };
    for (const int direction : {1, -1}) {
      // Starts stay at least a point inside the bounds of 4 and 96. Multiples of 0.5 are exact as
      // floats, so current does not drift.
      for (float current = 5; current < 95; current += 0.5f) {
        // At scale 1 a point is about 0.8 pixels of width. Size 13 gives 10.4, rounded up to 11,
        // and 13.5 still gives 11 from 10.8, so the step up from 13 goes to 14, where 11.2 becomes
        // 12.
        const std::optional<float> next = font_size_step(*rasterizer, current, direction, scale);
        ASSERT_TRUE(next) << current;
        // Only a bound may keep the width.
        if (*next > kMinTerminalFontSize && *next < kMaxTerminalFontSize) {
          EXPECT_NE(width(*next), width(current)) << current << " at " << scale;
        }
        // Half points at a time, and the first that changes the width.
        const float steps = (*next - current) * 2 * static_cast<float>(direction);
        EXPECT_GE(steps, 1) << current;
        EXPECT_FLOAT_EQ(steps, std::round(steps)) << current;
        // When more than one half point was needed, the size just before the result must still
        // have had the old width; otherwise the search went too far.
        if (steps > 1) {
          EXPECT_EQ(width(*next - 0.5f * static_cast<float>(direction)), width(current))
              << current << " at " << scale;
        }
      }
    }
  }
}

TEST(FontSizeStepTest, StopsAtTheBounds) {
  const auto rasterizer = build_font_rasterizer(bundled_font(), 1.0f);
  ASSERT_TRUE(rasterizer);
  EXPECT_EQ(font_size_step(*rasterizer, 96, 1, 1), std::nullopt);
  EXPECT_EQ(font_size_step(*rasterizer, 4, -1, 1), std::nullopt);
  // Half a point more would pass 96, so the bound itself is returned, although 95.8 and 96 both
  // give a cell 77 pixels wide (76.64 and 76.8 rounded up).
  EXPECT_EQ(font_size_step(*rasterizer, 95.8f, 1, 1), 96.0f);
  EXPECT_EQ(font_size_step(*rasterizer, 4.2f, -1, 1), 4.0f);
}

TEST(TerminalFontSizeChangeTest, ClampsAndSkipsUnchangedSizes) {
  struct Case {
    float current;
    float requested;
    std::optional<float> expected;
  };
  // Clamping to 4..96 comes before the comparison: 120 becomes 96, equals the current size and
  // reports no change. 14 + 1e-8f is exactly 14 once rounded to a float. Infinity clamps like any
  // large size, while NaN gives no change.
  const Case cases[] = {
      {14, 15, 15.0f},
      {14, 100, 96.0f},
      {14, 1, 4.0f},
      {14, std::numeric_limits<float>::infinity(), 96.0f},
      {14, 14 + 1e-8f, std::nullopt},
      {96, 120, std::nullopt},
      {4, -3, std::nullopt},
      {14, std::numeric_limits<float>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_font_size_change(c.current, c.requested), c.expected)
        << c.current << " -> " << c.requested;
  }
}

}  // namespace
}  // namespace velbrin::raster
