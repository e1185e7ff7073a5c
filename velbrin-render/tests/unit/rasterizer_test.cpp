/*
 * Draws real glyphs from the bundled font and from installed fallback fonts, and checks metrics,
 * coverage pixels, slot lookup and the moment at which fonts are opened. Slot 0 is the primary
 * family, and each fallback that was found takes the next number. A rasterizer answers for one
 * given slot, while a resolver walks the chain and remembers the answers. Opening is observed
 * through the log on standard error, which those tests capture around the step in question.
 * Several tests hold only on a machine with the expected fonts installed.
 */
#include "raster/rasterizer.h"

#include <gtest/gtest.h>

namespace velbrin::raster {
namespace {

// Replaces only the family and the fallbacks of the default section, so the size stays at the 14
// points that the metrics test counts on.
fonts::TerminalFontSettings settings_with(std::string family, std::vector<std::string> fallback) {
  auto settings = fonts::default_font_section();
  settings.family = std::move(family);
  settings.fallback = std::move(fallback);
  return settings;
}

// The pad is 4 pixels for the 9 pixel cell and 2 for the 3 pixel one. The last argument is how far
// the ink reaches: 30.2 rounds up to 31 and outgrows the cell, so the width is 4 + 31 + 2 = 37.
TEST(GlyphCanvasTest, PadAndWidth) {
  EXPECT_EQ(glyph_canvas(9, 19, 1, 8).pad, 4u);
  EXPECT_EQ(glyph_canvas(3, 19, 1, 2).pad, 2u);
  const GlyphCanvas wide = glyph_canvas(9, 19, 2, 3);
  EXPECT_GE(wide.width, 2u * 9 + 2 * wide.pad);
  EXPECT_EQ(wide.height, 19u + 8);
  // Ink reaching far right widens the canvas beyond the cell.
  EXPECT_EQ(glyph_canvas(9, 19, 1, 30.2f).width, 4u + 31 + 2);
}

class RasterizerTest : public ::testing::Test {
 protected:
  // Builds one rasterizer for the whole suite. release gives up the smart pointer's ownership, so
  // TearDownTestSuite has to delete the object. Faces opened by one test stay open for the next,
  // so a test here must not count on finding one closed.
  static void SetUpTestSuite() {
    rasterizer_ = build_font_rasterizer(settings_with("JetBrains Mono", {}), 1.0f).release();
  }
  static void TearDownTestSuite() { delete rasterizer_; }
  static FreeTypeRasterizer* rasterizer_;
};
// A static member that is not inline needs this definition outside the class to link. It stays
// null until SetUpTestSuite has run.
FreeTypeRasterizer* RasterizerTest::rasterizer_ = nullptr;

TEST_F(RasterizerTest, MetricsFromBundledFace) {
  ASSERT_TRUE(rasterizer_);
  // 14 points make about 18.67 pixels, which gives a cell about 11.2 wide and an ascent of about
  // 19.04.
  EXPECT_FLOAT_EQ(rasterizer_->pixel_size(), 14.0f * 1.3333334f);
  const CellMetrics m = rasterizer_->metrics();
  // JetBrains Mono: advance 600/1000 em, ascent 1020, descent 300.
  EXPECT_NEAR(m.cell_width, 0.6f * rasterizer_->pixel_size(), 0.01f);
  EXPECT_NEAR(m.ascent, 1.02f * rasterizer_->pixel_size(), 0.01f);
  EXPECT_GT(m.cell_height, m.ascent);
  // Asking again at the rasterizer's own size must give exactly the stored metrics, while another
  // size scales them: twice the size, twice the width.
  EXPECT_EQ(rasterizer_->cell_metrics(rasterizer_->pixel_size()), m);
  const CellMetrics doubled = rasterizer_->cell_metrics(rasterizer_->pixel_size() * 2);
  EXPECT_NEAR(doubled.cell_width, 2 * m.cell_width, 0.01f);
}

TEST_F(RasterizerTest, SubpixelGlyphHasThreeDistinctChannels) {
  auto glyph =
      rasterizer_->rasterize_char_styled('W', 0, fonts::FontStyle::Regular, rasterizer_->pixel_size());
  ASSERT_TRUE(glyph);
  // The pair holds the glyph index first and the drawn glyph second.
  const RasterizedGlyph& g = glyph->second;
  ASSERT_GT(g.width, 0);
  ASSERT_EQ(g.pixels.size(), size_t{g.width} * g.height * 4);
  bool channels_differ = false;
  // A pixel takes 4 bytes. The first and third channels cover different subpixels, so they must
  // differ in at least one pixel of the letter.
  for (size_t i = 0; i < g.pixels.size(); i += 4) channels_differ |= g.pixels[i] != g.pixels[i + 2];
  EXPECT_TRUE(channels_differ) << "LCD coverage differs per subpixel";
  // Cropped to ink: every edge row and column carries coverage.
  auto inked = [&](uint32_t x, uint32_t y) {
    const uint8_t* t = &g.pixels[(size_t{y} * g.width + x) * 4];
    return (t[0] | t[1] | t[2]) != 0;
  };
  bool top = false, bottom = false, left = false, right = false;
  // The comma joins two assignments, so one pass checks two opposite edges. A single inked pixel
  // is enough for an edge to count, since cropping promises no more.
  for (uint32_t x = 0; x < g.width; ++x) top |= inked(x, 0), bottom |= inked(x, g.height - 1);
  for (uint32_t y = 0; y < g.height; ++y) left |= inked(0, y), right |= inked(g.width - 1, y);
  EXPECT_TRUE(top && bottom && left && right);
  // A capital sits on the baseline: its ink top is about the cap height above it.
  EXPECT_NEAR(g.top, g.height, 2);
  EXPECT_GE(g.left, -1);
  EXPECT_FLOAT_EQ(g.advance, rasterizer_->metrics().cell_width);
}

TEST_F(RasterizerTest, GrayscaleGlyphHasEqualChannels) {
  // The coverage mode is set when a rasterizer is built, so this test needs one of its own beside
  // the shared one.
  auto gray = build_font_rasterizer(settings_with("JetBrains Mono", {}), 1.0f, CoverageMode::Grayscale);
  ASSERT_TRUE(gray);
  auto glyph = gray->rasterize_char('g', 0, gray->pixel_size());
  ASSERT_TRUE(glyph);
  size_t inked = 0;
  for (size_t i = 0; i < glyph->second.pixels.size(); i += 4) {
    const uint8_t* t = &glyph->second.pixels[i];
    EXPECT_TRUE(t[0] == t[1] && t[1] == t[2]);
    // Counts the inked pixels, because a blank picture would pass the equality check above as
    // well.
    inked += t[0] != 0;
  }
  EXPECT_GT(inked, 10u);
  // top is the distance from the baseline up to the first ink row, so a height greater than top
  // means that some rows lie below the baseline.
  EXPECT_LT(glyph->second.top, glyph->second.height) << "descender reaches below the baseline";
}

TEST_F(RasterizerTest, SpaceAndMissingSlotGiveNone) {
  // A space leaves no ink, so there is no picture to return.
  EXPECT_FALSE(rasterizer_->rasterize_char(' ', 0, rasterizer_->pixel_size()));
  const auto a = rasterizer_->glyph_index('a', 0, fonts::FontStyle::Regular);
  ASSERT_TRUE(a.found);
  // The glyph index is valid in slot 0 and only the slot is wrong: this rasterizer was built
  // without fallbacks, so there is no slot 5.
  EXPECT_FALSE(rasterizer_->rasterize_index(a.index, 5, rasterizer_->pixel_size()));
  EXPECT_FALSE(rasterizer_->glyph_index('a', 5, fonts::FontStyle::Regular).found);
  // A lookup stays within the slot it is given. The primary face lacks this ideograph, and no
  // other font is tried.
  EXPECT_FALSE(rasterizer_->glyph_index(0x4E2D, 0, fonts::FontStyle::Regular).found);
}

TEST_F(RasterizerTest, DoubleWidthAdvanceAndStyles) {
  const auto a = rasterizer_->glyph_index('a', 0, fonts::FontStyle::Bold);
  auto wide =
      rasterizer_->rasterize_index_cells(a.index, 0, fonts::FontStyle::Bold, rasterizer_->pixel_size(), 2);
  ASSERT_TRUE(wide);
  // The 2 passed above is the number of cells, and the advance follows it instead of the glyph's
  // own width.
  EXPECT_FLOAT_EQ(wide->advance, 2 * rasterizer_->metrics().cell_width);
  auto regular = rasterizer_->rasterize_index(
      rasterizer_->glyph_index('a', 0, fonts::FontStyle::Regular).index, 0, rasterizer_->pixel_size());
  ASSERT_TRUE(regular);
  EXPECT_NE(regular->pixels, wide->pixels) << "bold face differs from regular";
}

TEST(RasterizerFallback, ChainResolvesAndCaches) {
  // The second found fallback (slot 2) is the only one with CJK ideographs.
  auto resolver = build_glyph_resolver(
      settings_with("JetBrains Mono", {"Symbols Nerd Font Mono", "No Such Family 123", "Noto Sans CJK SC"}),
      1.0f);
  ASSERT_TRUE(resolver);
  // The primary and two found fallbacks. The unknown family takes no slot, so the last name in the
  // list ends up at 2 and not at 3.
  EXPECT_EQ(resolver->font_count(), 3);
  const ResolvedGlyph cjk = resolver->resolve_glyph_font(0x4E2D, fonts::FontStyle::Regular);
  EXPECT_TRUE(cjk.found);
  EXPECT_EQ(cjk.font_slot, 2);
  const ResolvedGlyph icon = resolver->resolve_glyph_font(0xF015, fonts::FontStyle::Regular);  // home icon
  EXPECT_TRUE(icon.found);
  EXPECT_EQ(icon.font_slot, 1);
  EXPECT_EQ(resolver->resolve_glyph_font('A', fonts::FontStyle::Bold).font_slot, 0);
  // Read before the repeated lookup, which must add nothing. The character that no font has adds
  // one entry, so failed searches are remembered too and need not walk the chain again.
  const size_t cached = resolver->cache_size();
  EXPECT_EQ(resolver->resolve_glyph_font(0x4E2D, fonts::FontStyle::Regular), cjk);
  EXPECT_FALSE(resolver->resolve_glyph_font(0x10FFFD, fonts::FontStyle::Regular).found);
  EXPECT_EQ(resolver->cache_size(), cached + 1);
  auto glyph = resolver->rasterizer().rasterize_index_cells(
      cjk.glyph_index, cjk.font_slot, fonts::FontStyle::Regular, resolver->pixel_size(), 2);
  ASSERT_TRUE(glyph);
  // An ideograph drawn over two cells must have ink wider than a single cell.
  EXPECT_GT(glyph->width, resolver->metrics().cell_width);
}

// The expected log depends on the machine: Consolas and Segoe UI Emoji must not be installed, and
// Noto Color Emoji must be.
TEST(RasterizerFallback, UnknownPrimaryFallsBackToBundled) {
  testing::internal::CaptureStderr();
  auto rasterizer =
      build_font_rasterizer(settings_with("Consolas", {"Segoe UI Emoji", "No Such Family 123"}), 1.0f);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(rasterizer);
  EXPECT_NE(err.find("[velbrin-render] primary family Consolas not found, using bundled JetBrains Mono"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[velbrin-render] loaded bundled font family JetBrains Mono"), std::string::npos);
  // The bold face is opened by the first bold glyph, not before.
  EXPECT_EQ(err.find("Bold: bundled face"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(rasterizer->glyph_index('A', 0, fonts::FontStyle::Bold).found);
  EXPECT_TRUE(rasterizer->glyph_index('B', 0, fonts::FontStyle::Bold).found);
  const std::string bold = testing::internal::GetCapturedStderr();
  EXPECT_NE(bold.find("[velbrin-render] JetBrains Mono Bold: bundled face"), std::string::npos) << bold;
  // Searches on from one character past the first hit. Finding no second one means that the lookup
  // of B used the face already opened for A.
  EXPECT_EQ(bold.find("bundled face", bold.find("bundled face") + 1), std::string::npos)
      << "opened once: " << bold;
  // A family of another system loads what stands in for it here; a family nobody has is skipped.
  EXPECT_NE(err.find("[velbrin-render] Segoe UI Emoji is not installed, using Noto Color Emoji"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[velbrin-render] found fallback font: \"Segoe UI Emoji\""), std::string::npos);
  EXPECT_NE(err.find("[velbrin-render] fallback font not found: \"No Such Family 123\""), std::string::npos);
  EXPECT_EQ(rasterizer->fallback_count(), 1u);
  // A fallback font is opened once a character is looked up in it, not before.
  EXPECT_EQ(err.find("loaded fallback font"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(rasterizer->glyph_index(U'\U0001F680', 1, fonts::FontStyle::Regular).found);
  EXPECT_TRUE(rasterizer->color_slot(1));
  const std::string opened = testing::internal::GetCapturedStderr();
  EXPECT_NE(opened.find("[velbrin-render] loaded fallback font: \"Segoe UI Emoji\""), std::string::npos)
      << opened;
  EXPECT_EQ(opened.find("loaded fallback font", opened.find("loaded fallback font") + 1), std::string::npos)
      << "opened once: " << opened;
}

// The fallback fonts each lookup opened, in the order of the chain.
std::vector<std::string> opened_fallbacks(const std::string& log, const std::vector<std::string>& chain) {
  std::vector<std::string> opened;
  // Walks the chain and not the log, so the result has the chain's order whatever order the fonts
  // were opened in. The closing quote in the search keeps a name from matching a longer one that
  // starts the same way.
  for (const std::string& name : chain) {
    if (log.find("loaded fallback font: \"" + name + "\"") != std::string::npos) opened.push_back(name);
  }
  return opened;
}

// The lookups build on one another: a font opened by one entry of the table is not logged again by
// a later one, so reordering the entries would change the expected lists.
TEST(RasterizerFallback, LookupsOpenOnlyTheFontsTheyNeed) {
  const std::vector<std::string> chain = {"Symbols Nerd Font Mono", "Microsoft YaHei", "Segoe UI Symbol",
                                          "Segoe UI Emoji"};
  auto resolver = build_glyph_resolver(settings_with("JetBrains Mono", chain), 1.0f);
  ASSERT_TRUE(resolver);
  // The slots expected below are positions in the chain plus one. A missing family would shift
  // them, so the test stops here in that case.
  ASSERT_EQ(resolver->font_count(), 5) << "every family of the chain is installed or stood in for";
  struct Lookup {
    const char* what;
    char32_t ch;
    bool emoji;
    uint16_t slot;
    std::vector<std::string> opens;
  };
  // Fonts known to be monochrome are not opened to ask for colour; a plain lookup opens the chain
  // in order up to the font that has the character.
  const Lookup lookups[] = {
      {"the first emoji", U'\U0001F600', true, 4, {"Segoe UI Emoji"}},
      {"wide text no colour font has", U'\u6C49', true, 2, {"Symbols Nerd Font Mono", "Microsoft YaHei"}},
      {"an emoji again", U'\U0001F680', true, 4, {}},
      {"a symbol", U'\u2680', false, 3, {"Segoe UI Symbol"}},
  };
  // In the second lookup the emoji font at slot 4 is already open and lacks the character, so the
  // plain chain follows: slot 1 is opened and lacks it, slot 2 has it, slot 3 stays closed. The
  // last lookup passes slots 1 and 2, both open by then, and opens only slot 3.
  for (const Lookup& l : lookups) {
    testing::internal::CaptureStderr();
    const ResolvedGlyph found = l.emoji ? resolver->resolve_emoji_font(l.ch, fonts::FontStyle::Regular)
                                        : resolver->resolve_glyph_font(l.ch, fonts::FontStyle::Regular);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(found.found) << l.what;
    EXPECT_EQ(found.font_slot, l.slot) << l.what;
    EXPECT_EQ(opened_fallbacks(log, chain), l.opens) << l.what << ": " << log;
  }
  EXPECT_TRUE(resolver->color_slot(4));
  EXPECT_FALSE(resolver->color_slot(2));
}

TEST(RasterizerFallback, InstalledRegularOnlyFamilyIsSimulated) {
  // Noto Sans CJK has no italic: those styles are simulated from the regular face.
  testing::internal::CaptureStderr();
  auto rasterizer = build_font_rasterizer(settings_with("Noto Sans CJK SC", {}), 1.0f);
  ASSERT_TRUE(rasterizer);
  // Looking up a glyph is what opens the face of a style, so both lookups have to happen before
  // the capture ends.
  for (fonts::FontStyle style : {fonts::FontStyle::Italic, fonts::FontStyle::BoldItalic})
    EXPECT_TRUE(rasterizer->glyph_index(0x4E2D, 0, style).found);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Noto Sans CJK SC Italic: simulated (sim=FONT_SIMULATIONS(2))"), std::string::npos)
      << err;
  EXPECT_NE(err.find("Noto Sans CJK SC BoldItalic: simulated (sim=FONT_SIMULATIONS(3))"), std::string::npos)
      << err;
}

}  // namespace
}  // namespace velbrin::raster
