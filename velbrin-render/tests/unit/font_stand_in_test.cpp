// Families of another system resolved to what this one has installed (the fonts the project's
// install script puts on every machine it builds on).

#include <gtest/gtest.h>

#include "raster/font_face.h"
#include "raster/raster_rebuild.h"
#include "raster/rasterizer.h"

namespace velbrin::raster {
namespace {

// Names match in any letter case but are not trimmed, so " Segoe UI Emoji" has no query. "Segoe
// UI" shows that a mere prefix of a known name is not enough.
TEST(FontStandIn, QueriesByFamilyName) {
  struct Case {
    const char* family;
    std::optional<StandInQuery> query;
  };
  const Case cases[] = {
      {"Microsoft YaHei", StandInQuery{"sans-serif", "zh-cn", U'\u6C49', false}},
      {"microsoft yahei", StandInQuery{"sans-serif", "zh-cn", U'\u6C49', false}},
      {"Segoe UI Symbol", StandInQuery{"sans-serif", "", U'\u2600', false}},
      {"Segoe UI Emoji", StandInQuery{"emoji", "", U'\U0001F600', true}},
      {"Segoe UI", std::nullopt},
      {"Consolas", std::nullopt},
      {" Segoe UI Emoji", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(stand_in_query(c.family), c.query) << c.family;
  // The table above spells one of the families in two ways, so its four rows with a query cover
  // three names.
  EXPECT_EQ(stand_in_names().size(), 3u);
}

// The expected names depend on the fonts installed on the machine, so a different font set can
// fail this test with the code unchanged.
TEST(FontStandIn, FontconfigAnswersWithAnInstalledFontThatHasTheCharacter) {
  struct Case {
    const char* family;
    const char* stand_in;  // as fontconfig names it here
    const char* file_part;
  };
  const Case cases[] = {
      {"Microsoft YaHei", "Noto Sans CJK SC", "NotoSansCJK"},
      {"Segoe UI Symbol", "DejaVu Sans", "DejaVuSans.ttf"},
      {"Segoe UI Emoji", "Noto Color Emoji", "NotoColorEmoji.ttf"},
  };
  for (const Case& c : cases) {
    const std::optional<StandIn> found = stand_in_family(c.family);
    ASSERT_TRUE(found) << c.family;
    EXPECT_EQ(found->family, c.stand_in) << c.family;
    // Just a part of the path is compared, which leaves the font directory free to differ.
    EXPECT_NE(found->file.find(c.file_part), std::string::npos) << c.family << ": " << found->file;
  }
  EXPECT_FALSE(stand_in_family("Consolas")) << "the primary family falls back to the bundled one instead";
  EXPECT_FALSE(stand_in_family("No Such Family"));
}

TEST(FontStandIn, TheDefaultFallbacksLoadTheirStandIns) {
  auto settings = fonts::default_font_section();
  settings.family = "Consolas";
  auto rasterizer = build_font_rasterizer(settings, 1.0f);
  ASSERT_TRUE(rasterizer);
  // Slot 0 is the primary family and fallbacks count from 1 in the order of the settings. The
  // checks below therefore ask for the Chinese character in slot 2, the sun symbol in slot 3 and
  // the rocket in slot 4. A fallback that failed to load would lower this count.
  EXPECT_EQ(rasterizer->fallback_count(), 4u) << "symbols, CJK, symbol and emoji stand-ins";
  EXPECT_TRUE(rasterizer->glyph_index(U'M', 0, fonts::FontStyle::Regular).found)
      << "Consolas drawn with the bundled face";
  EXPECT_TRUE(rasterizer->glyph_index(U'\u6C49', 2, fonts::FontStyle::Regular).found);
  EXPECT_TRUE(rasterizer->glyph_index(U'\u2600', 3, fonts::FontStyle::Regular).found);
  EXPECT_TRUE(rasterizer->glyph_index(U'\U0001F680', 4, fonts::FontStyle::Regular).found);
  EXPECT_TRUE(rasterizer->color_slot(4)) << "the emoji font draws in colour";
  EXPECT_FALSE(rasterizer->color_slot(0));
  EXPECT_FALSE(rasterizer->color_slot(3));
  // The terminal's own raster knows it too, so that emoji are looked up in colour first.
  auto raster = rebuild_terminal_font_raster(settings, settings.size, 1.0f, 1.0f);
  ASSERT_TRUE(raster);
  EXPECT_TRUE(raster->resolver->color_slot(4));
  // The resolver must pick the same slot that it reports as colour, which here is the last
  // fallback and not the first one in order.
  EXPECT_EQ(raster->resolver->resolve_emoji_font(U'\U0001F600', fonts::FontStyle::Regular).font_slot, 4);
}

}  // namespace
}  // namespace velbrin::raster
