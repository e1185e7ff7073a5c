#include "fonts/startup_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "fonts/builtin_font_data.h"

namespace velbrin::fonts {
namespace {

TEST(StartupFontsTest, EmbeddedFacesInOrderWithoutCopies) {
  const auto faces = startup_font_faces();
  ASSERT_EQ(faces.size(), 5u);
  const FontStyle styles[] = {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(faces[i].family, kBundledFamily);
    // The very bytes inside the executable.
    EXPECT_EQ(faces[i].bytes.data(), bundled_font_data(styles[i]).bytes.data());
    EXPECT_FALSE(faces[i].bytes.empty());
  }
  EXPECT_EQ(faces[4].family, kSymbolsFamily);
  EXPECT_EQ(faces[4].bytes.data(), symbols_font_data().bytes.data());
}

TEST(StartupFontsTest, FreeTypeReadsEveryEmbeddedFaceInPlace) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const BuiltinFont& font : startup_font_faces()) {
    SCOPED_TRACE(font.file_name);
    FT_Face face = nullptr;
    ASSERT_EQ(
        FT_New_Memory_Face(library, font.bytes.data(), static_cast<FT_Long>(font.bytes.size()), 0, &face), 0);
    // A packed face would be read from an unpacked copy of the whole font.
    EXPECT_EQ(face->stream->base, font.bytes.data());
    EXPECT_NE(FT_Get_Char_Index(face, font.family == kSymbolsFamily ? U'\uE0B0' : U'M'), 0u);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

TEST(StartupFontsTest, FacesNotFoundAreLeftOut) {
  std::vector<std::string> asked;
  const auto faces =
      startup_font_faces([&](std::string_view family, FontStyle style) -> std::optional<BuiltinFont> {
        asked.push_back(fmt::format("{}/{}", family, font_style_name(style)));
        // Only bold faces and the symbols face exist.
        if (family == kSymbolsFamily) return BuiltinFont{family, "symbols.ttf", {}};
        if (style == FontStyle::Bold || style == FontStyle::BoldItalic)
          return BuiltinFont{family, font_style_name(style), {}};
        return std::nullopt;
      });
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0], fmt::format("{}/Regular", kBundledFamily));
  EXPECT_EQ(asked[4], fmt::format("{}/Regular", kSymbolsFamily));
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(faces[0].file_name, font_style_name(FontStyle::Bold));
  EXPECT_EQ(faces[1].file_name, font_style_name(FontStyle::BoldItalic));
  EXPECT_EQ(faces[2].file_name, "symbols.ttf");
  EXPECT_TRUE(
      startup_font_faces([](std::string_view, FontStyle) { return std::optional<BuiltinFont>(); }).empty());
}

}  // namespace
}  // namespace velbrin::fonts
