/*
 * Checks reading font settings from TOML text and from a config folder, looking up bundled font
 * files, and recognising one family name. The reading tests start from boot_font_base() and expect
 * either values from the text or the base unchanged, so a rejected section shows up as Consolas at
 * 14. kDefaultFallback is the list expected from the defaults, from the base and from table rows
 * that name no fallback. The folder test sends the same kind of text through a real config.toml,
 * which it writes, overwrites and finally replaces with a FIFO.
 */
#include "fonts/font_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace velbrin::fonts {
namespace {

const std::vector<std::string> kDefaultFallback{"Symbols Nerd Font Mono", "Microsoft YaHei",
                                                "Segoe UI Symbol", "Segoe UI Emoji"};

TEST(FontSettings, DefaultsAndBootBase) {
  const auto defaults = default_font_section();
  EXPECT_EQ(defaults.family, "JetBrains Mono");
  EXPECT_EQ(defaults.fallback, kDefaultFallback);
  EXPECT_EQ(defaults.size, 14.0f);
  EXPECT_FALSE(defaults.bold_family || defaults.italic_family);
  const auto base = boot_font_base();
  EXPECT_EQ(base.family, "Consolas");
  EXPECT_EQ(base.fallback, kDefaultFallback);
}

struct ReadCase {
  const char* name;
  const char* toml;
  std::string family;
  float size;
  // An empty vector is a different expectation from none: it says the text cleared the list, as in
  // "empty fallback", and value_or then keeps the empty list.
  std::optional<std::vector<std::string>> fallback;  // none: the defaults
  std::optional<std::string> bold = std::nullopt;
};

// A known key of the wrong type rejects the whole section, not just that key: family "Iosevka"
// beside size "12" still gives Consolas at 14. An unknown key does no such harm. When both sizes
// are given, size wins over size_pt, so 13 and 20 give 13, and a size of 0 is passed on unchanged.
TEST(FontSettings, ReadFontSection) {
  const ReadCase cases[] = {
      {"no table", "[ui]\npresent_mode = \"fifo\"\n", "Consolas", 14, {}},
      {"size_pt only", "[font]\nsize_pt = 12\n", "Consolas", 12, {}},
      {"size wins", "[font]\nsize = 13\nsize_pt = 20\n", "Consolas", 13, {}},
      {"integer size", "[font]\nsize = 15\n", "Consolas", 15, {}},
      {"float size", "[font]\nsize = 15.0\n", "Consolas", 15, {}},
      {"fractional", "[font]\nsize = 13.5\n", "Consolas", 13.5f, {}},
      {"zero passes", "[font]\nsize = 0\n", "Consolas", 0, {}},
      {"empty fallback", "[font]\nfallback = []\n", "Consolas", 14, std::vector<std::string>{}},
      {"one fallback", "[font]\nfallback = [\"Noto Sans\"]\n", "Consolas", 14,
       std::vector<std::string>{"Noto Sans"}},
      {"string size discards", "[font]\nfamily = \"Iosevka\"\nsize = \"12\"\n", "Consolas", 14, {}},
      {"number family discards", "[font]\nfamily = 3\n", "Consolas", 14, {}},
      {"string fallback discards", "[font]\nfamily = \"A\"\nfallback = \"B\"\n", "Consolas", 14, {}},
      {"non-string element discards", "[font]\nfamily = \"A\"\nfallback = [\"B\", 1]\n", "Consolas", 14, {}},
      {"unknown key ignored", "[font]\nfamily = \"Iosevka\"\nligatures = true\n", "Iosevka", 14, {}},
      {"bold family", "[font]\nbold_family = \"X Bold\"\n", "Consolas", 14, {}, "X Bold"},
      {"syntax error", "[font]\nfamily = \"A\"\nfamily = \"B\"\n", "Consolas", 14, {}},
      {"broken toml", "[font\nfamily=", "Consolas", 14, {}},
      {"font not a table", "font = \"Iosevka\"\n", "Consolas", 14, {}},
      {"array form", "font = [\"Iosevka\", 11, 12, [\"X\"], \"B\", \"I\"]\n", "Iosevka", 11,
       std::vector<std::string>{"X"}, "B"},
      {"short array", "font = [\"Iosevka\", 11]\n", "Consolas", 14, {}},
      {"other keys skipped",
       "title = 5\n[font]\nfamily = \"Iosevka\"\n[other]\nfamily = 1\n",
       "Iosevka",
       14,
       {}},
  };
  const auto base = boot_font_base();
  for (const ReadCase& c : cases) {
    const auto got = read_font_section(c.toml, base);
    EXPECT_EQ(got.family, c.family) << c.name;
    EXPECT_EQ(got.size, c.size) << c.name;
    EXPECT_EQ(got.fallback, c.fallback.value_or(kDefaultFallback)) << c.name;
    // Bold is compared in every row, so rows that leave it out also prove that none was set.
    EXPECT_EQ(got.bold_family, c.bold) << c.name;
  }
}

// A [font] table replaces the bold family even when it doesn't mention one, whereas text without
// the table returns the base as it was. Family and size behave differently: left out of the table,
// they keep the base values.
TEST(FontSettings, AbsentBoldAndItalicDropTheBaseValues) {
  auto base = boot_font_base();
  base.bold_family = "Old Bold";
  EXPECT_FALSE(read_font_section("[font]\nsize = 12\n", base).bold_family);
  EXPECT_EQ(read_font_section("", base).bold_family, "Old Bold");
}

TEST(FontSettings, BuiltinFamilies) {
  auto bold = builtin_font_families("JETBRAINS MONO", FontStyle::Bold);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->file_name, "JetBrainsMono-Bold.ttf");
  EXPECT_EQ(bold->family, "JetBrains Mono");
  const char* files[] = {"JetBrainsMono-Regular.ttf", "JetBrainsMono-Bold.ttf", "JetBrainsMono-Italic.ttf",
                         "JetBrainsMono-BoldItalic.ttf"};
  // The cast ties the order of files to the numeric values of FontStyle, 0 to 3: regular, bold,
  // italic, bold italic. Reordering the enum breaks this loop.
  for (int s = 0; s < 4; ++s) {
    auto font = builtin_font_families("jetbrains mono", static_cast<FontStyle>(s));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->file_name, files[s]);
    // Real TrueType data: the sfnt version tag 0x00010000.
    ASSERT_GT(font->bytes.size(), 100000u);
    EXPECT_EQ(font->bytes[0], 0);
    EXPECT_EQ(font->bytes[1], 1);
  }
  auto symbols = builtin_font_families("Symbols Nerd Font Mono", FontStyle::Italic);
  ASSERT_TRUE(symbols);
  // Comparing addresses rather than contents shows that italic and regular are served from the
  // same bytes, so this family has one file for both styles.
  EXPECT_EQ(symbols->bytes.data(),
            builtin_font_families("symbols nerd font mono", FontStyle::Regular)->bytes.data());
  EXPECT_GT(symbols->bytes.size(), 10000u);
  // The lookup ignores letter case but not spacing: a doubled, leading or missing space finds
  // nothing, and neither does an empty name.
  for (const char* name : {"JetBrains  Mono", " JetBrains Mono", "JetBrainsMono", "Consolas", ""}) {
    EXPECT_FALSE(builtin_font_families(name, FontStyle::Regular)) << name;
  }
}

TEST(FontSettings, BootReadsConfigFolder) {
  // With no folder at all the result is the base itself, the same as for a folder without the
  // file.
  EXPECT_EQ(boot_font_settings(std::nullopt), boot_font_base());
  testing_support::TempFolder folder;
  EXPECT_EQ(boot_font_settings(folder.path()), boot_font_base()) << "no config.toml";
  auto write = [&](const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the next read. Opening it this way also truncates the earlier file, and binary mode keeps
    // the bytes as given.
    std::ofstream(folder.path() / "config.toml", std::ios::binary) << text;
  };
  write("[font]\nfamily = \"Iosevka\"\nsize = 11\n");
  const auto settings = boot_font_settings(folder.path());
  EXPECT_EQ(settings.family, "Iosevka");
  EXPECT_EQ(settings.size, 11.0f);
  // The byte 0xff cannot occur in UTF-8, so the whole file is refused and the family before it is
  // not kept.
  write("[font]\nfamily = \"Iosevka\xff\"\n");
  EXPECT_EQ(boot_font_settings(folder.path()), boot_font_base()) << "not UTF-8";
  // Read before the window exists: a FIFO no one writes gives the defaults at once.
  std::filesystem::remove(folder.path() / "config.toml");
  // mkfifo fails if the path exists, so the regular file has to be removed first. An ordinary
  // blocking open of a FIFO for reading waits for a writer, so a reader that did that would hang
  // here instead of returning the base.
  ASSERT_EQ(::mkfifo((folder.path() / "config.toml").c_str(), 0600), 0);
  EXPECT_EQ(boot_font_settings(folder.path()), boot_font_base()) << "FIFO";
}

TEST(FontSettings, MsGothicTest) {
  // Case is ignored and surrounding white space is trimmed, including the UTF-8 forms of the
  // ideographic space U+3000 and the no-break space U+00A0.
  for (const char* yes : {"MS Gothic", "ms gothic", "  Ms GoThIc\t", "\xE3\x80\x80MS Gothic\xC2\xA0"}) {
    EXPECT_TRUE(is_ms_gothic_family(yes)) << yes;
  }
  // Inside the name the match is exact: a hyphen, a missing space or an extra word makes it
  // another family.
  for (const char* no : {"MS-Gothic", "MS Gothic UI", "MS PGothic", "", "MSGothic"}) {
    EXPECT_FALSE(is_ms_gothic_family(no)) << no;
  }
}

}  // namespace
}  // namespace velbrin::fonts
