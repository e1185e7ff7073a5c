// The text colours' blends the painter keeps from one paint to the next: a paint with blends kept
// matches one with blends made anew, whatever the paints before it were painted with.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "atlas/glyph_atlas.h"
#include "gpu/cpu_cells.h"

namespace velbrin::gpu {
namespace {

constexpr std::uint16_t kSide = 16;

// A glyph whose texels run through every coverage byte, its three channels apart, so that every
// entry of a tint's blends is met.
struct GradientGlyph {
  atlas::GlyphAtlas atlas = std::move(*atlas::GlyphAtlas::create(64, 64));
  cell::Quad quad;

  GradientGlyph() {
    std::vector<std::uint8_t> texels(std::size_t{kSide} * kSide * 4);
    for (std::size_t i = 0; i < std::size_t{kSide} * kSide; ++i) {
      texels[i * 4] = static_cast<std::uint8_t>(i);
      texels[i * 4 + 1] = static_cast<std::uint8_t>(i * 7);
      texels[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
      texels[i * 4 + 3] = 255;
    }
    const auto entry = atlas.insert_glyph({1, 0, 12, 1}, kSide, kSide, 0, texels);
    EXPECT_TRUE(entry.has_value());
    quad.size = {kSide, kSide};
    quad.texcoord = {entry->rect.x, entry->rect.y};
    quad.color = {0.9f, 0.6f, 0.2f, 1.0f};
    quad.flags_kind = {0, cell::SHADING_GLYPH};
  }

  std::vector<std::uint32_t> paint(const cell::Uniforms& uniforms, bool dual_source, TintBlends& tints,
                                   const std::array<float, 4>& background = kBackground) const {
    std::vector<std::uint32_t> words(std::size_t{kSide} * kSide);
    const CpuRows rows{.first_row = words.data(), .stride = kSide, .width = kSide, .first = 0, .end = kSide};
    EXPECT_TRUE(paint_cells({&quad, 1}, uniforms, background, atlas, dual_source, rows, tints));
    return words;
  }

  std::vector<std::uint32_t> paint_afresh(const cell::Uniforms& uniforms, bool dual_source,
                                          const std::array<float, 4>& background = kBackground) const {
    TintBlends fresh;
    return paint(uniforms, dual_source, fresh, background);
  }

  static constexpr std::array<float, 4> kBackground{0.1f, 0.1f, 0.12f, 1.0f};
};

cell::Uniforms with_contrast(float contrast) {
  cell::Uniforms uniforms = cell::initial_uniforms();
  uniforms.gamma_params[0] = contrast;
  return uniforms;
}

TEST(CpuTintBlends, BlendsKeptFromEarlierPaintsPaintAsBlendsMadeAnew) {
  const GradientGlyph glyph;
  const cell::Uniforms plain = with_contrast(0.5f);
  const cell::Uniforms stronger = with_contrast(1.0f);
  cell::Uniforms other_gamma = plain;
  other_gamma.gamma_ratios[0] += 0.5f;
  cell::Uniforms other_viewport = plain;
  other_viewport.viewport_size = {640.0f, 480.0f};
  ASSERT_NE(glyph.paint_afresh(plain, true), glyph.paint_afresh(stronger, true))
      << "the contrast changes these pixels, or the cases below show nothing";
  ASSERT_NE(glyph.paint_afresh(plain, true), glyph.paint_afresh(other_gamma, true));
  ASSERT_NE(glyph.paint_afresh(plain, true), glyph.paint_afresh(plain, false));
  struct Case {
    const char* name;
    cell::Uniforms before;
    bool dual_source_before;
    cell::Uniforms now;
    bool dual_source_now;
  };
  const Case cases[] = {
      {"the same paint again", plain, true, plain, true},
      {"another contrast", plain, true, stronger, true},
      {"other gamma ratios", plain, true, other_gamma, true},
      {"grey edges after coloured ones", plain, true, plain, false},
      {"coloured edges after grey ones", plain, false, plain, true},
      {"another pane's viewport", other_viewport, true, plain, true},
  };
  for (const Case& c : cases) {
    TintBlends kept;
    glyph.paint(c.before, c.dual_source_before, kept);
    EXPECT_EQ(glyph.paint(c.now, c.dual_source_now, kept), glyph.paint_afresh(c.now, c.dual_source_now))
        << c.name;
  }
}

// The same edges over what lies beneath them each time: the background, another background, and
// the glyph itself painted twice in one paint, the second over the first's edges.
TEST(CpuTintBlends, EdgesKeptOverOneColourPaintAsMadeAnewOverAnother) {
  const GradientGlyph glyph;
  const cell::Uniforms uniforms = with_contrast(0.5f);
  const std::array<float, 4> light{0.9f, 0.85f, 0.8f, 1.0f};
  ASSERT_NE(glyph.paint_afresh(uniforms, true), glyph.paint_afresh(uniforms, true, light))
      << "the background shows through these edges, or the cases below show nothing";
  for (const bool dual_source : {true, false}) {
    TintBlends kept;
    EXPECT_EQ(glyph.paint(uniforms, dual_source, kept), glyph.paint_afresh(uniforms, dual_source));
    EXPECT_EQ(glyph.paint(uniforms, dual_source, kept, light),
              glyph.paint_afresh(uniforms, dual_source, light));
    EXPECT_EQ(glyph.paint(uniforms, dual_source, kept), glyph.paint_afresh(uniforms, dual_source));

    const std::array<cell::Quad, 2> twice{glyph.quad, glyph.quad};
    const auto paint_twice = [&](TintBlends& tints) {
      std::vector<std::uint32_t> words(std::size_t{kSide} * kSide);
      const CpuRows rows{
          .first_row = words.data(), .stride = kSide, .width = kSide, .first = 0, .end = kSide};
      EXPECT_TRUE(
          paint_cells(twice, uniforms, GradientGlyph::kBackground, glyph.atlas, dual_source, rows, tints));
      return words;
    };
    TintBlends fresh;
    const std::vector<std::uint32_t> once = glyph.paint_afresh(uniforms, dual_source);
    const std::vector<std::uint32_t> over_itself = paint_twice(kept);
    EXPECT_NE(over_itself, once) << "the second glyph blends over the first's edges";
    EXPECT_EQ(over_itself, paint_twice(fresh));
  }
}

// More colours than are kept: each new one takes the room of the oldest, over a hundred times for
// each room, and paints as blends made anew, whatever the colours that had the room before.
TEST(CpuTintBlends, AColourInTheRoomOfAnotherPaintsAsMadeAnew) {
  GradientGlyph glyph;
  const cell::Uniforms uniforms = with_contrast(0.5f);
  TintBlends kept;
  for (int i = 0; i < 1100; ++i) {
    glyph.quad.color = {static_cast<float>(i % 17) / 16.0f, static_cast<float>(i % 5) / 4.0f,
                        static_cast<float>(i % 3) / 2.0f, 1.0f};
    ASSERT_EQ(glyph.paint(uniforms, true, kept), glyph.paint_afresh(uniforms, true)) << "colour " << i;
  }
}

}  // namespace
}  // namespace velbrin::gpu
