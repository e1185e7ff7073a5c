/*
 * Tests theme handling from single colour strings up to a user file laid over a built-in theme.
 * The file tests write real TOML files into a temporary folder and load them, comparing the result
 * with a base theme changed by hand. Since whole themes are compared, a slot changed by mistake
 * fails the test as well. The built-in themes are checked by appearance, two colours each and a
 * few spot values.
 */
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"
#include "theme/tokens.h"

namespace velbrin::theme {
namespace {

// Creates the parent folders first, so "themes/x.toml" needs no setup. The stream is a temporary
// that closes at the end of the statement, so the file is complete before a test loads it. Binary
// mode keeps the bytes as given.
void write(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Uses the same division by 255 as the parser, so exact comparison holds; the default alpha of 255
// gives exactly 1.
ThemeColor rgb(int r, int g, int b, int a = 255) {
  return ThemeColor{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(ThemeColor, Syntax) {
  EXPECT_EQ(parse_theme_color("#1e1e1e"), rgb(0x1e, 0x1e, 0x1e));
  EXPECT_EQ(parse_theme_color("#1E1E1E"), parse_theme_color("#1e1e1e"));
  // 0x80 is 128, so the last pair becomes an alpha of 128 / 255.
  EXPECT_EQ(parse_theme_color("#1E1E1E80"), rgb(0x1e, 0x1e, 0x1e, 128));
  EXPECT_EQ(parse_theme_color("#FFFFFF")->r, 1.0f);
  // "#+1E1E1" has the right length and fails only on the sign, which a general number parser might
  // take. "#1E1E1E1" lies between the two accepted lengths.
  for (std::string_view bad :
       {"#abc", "1E1E1E", "#1E1E1E1", "#GG0000", "", "#", " #1E1E1E", "#1E1E1E ", "red", "#+1E1E1"}) {
    EXPECT_FALSE(parse_theme_color(bad).has_value()) << bad;
  }
}

TEST(ThemeNames, GuardsAgainstPathsAndDeviceNames) {
  // The explicit length keeps the NUL inside "a\0b"; as a plain literal it would be read as "a", a
  // valid name. The vector type is spelled out because the list mixes literals and a string_view.
  for (std::string_view bad : std::vector<std::string_view>{
           "", "   ", ".", "..", "a/b", "a\\b", "c:x", "a|b", "a*b", "a?b", "a<b", "a>b", "a\"b",
           std::string_view("a\0b", 3), "con", "Con.dark", "lpt9", "com1.theme", "NUL"}) {
    EXPECT_FALSE(is_safe_theme_name(bad)) << bad;
  }
  // Near misses of the rules: "COM0" has a digit outside 1..9, "con1" and "console" only begin
  // like a device, and ".hidden" has nothing before its dot.
  for (std::string_view good : {"COM0", "con1", "console", "nord", "my theme", ".hidden", "a.b"}) {
    EXPECT_TRUE(is_safe_theme_name(good)) << good;
  }
}

TEST(ThemeFile, MergesOnlyWhatItNames) {
  testing_support::TempFolder dir;
  const ThemeTokens base = default_theme_colors();
  // A file without a colors table changes the appearance and nothing else.
  write(dir.path() / "light.toml", "appearance = \"light\"\n");
  ThemeTokens light = load_theme_file(base, "light", dir.path());
  EXPECT_EQ(light.appearance, ThemeAppearance::light);
  EXPECT_EQ(light.colors, base.colors);

  write(dir.path() / "red.toml",
        "name = \"mine\"\n[colors]\nunknown = 3\n[colors.ansi]\nred = \"#010203\"\n");
  // "name" and "unknown" match no key that is looked up, so even the number 3 causes no error and
  // only red changes.
  ThemeTokens red = load_theme_file(base, "red", dir.path());
  ThemeTokens expected = base;
  expected.color(ThemeSlot::red) = rgb(1, 2, 3);
  EXPECT_EQ(red, expected);

  // Slots without a file key keep the base even when the file names them.
  write(dir.path() / "sel.toml",
        "[colors]\nselection = \"#000000\"\ntext_on_selection = \"#123456\"\nsearch_match = \"#123456\"\n");
  ThemeTokens sel = load_theme_file(base, "sel", dir.path());
  // Selection is slot 22, the last one a file can set; the two after it are slots 23 and 24.
  EXPECT_EQ(sel.color(ThemeSlot::selection), rgb(0, 0, 0));
  EXPECT_EQ(sel.color(ThemeSlot::text_on_selection), base.color(ThemeSlot::text_on_selection));
  EXPECT_EQ(sel.color(ThemeSlot::search_match), base.color(ThemeSlot::search_match));
}

TEST(ThemeFile, AnyProblemKeepsTheBase) {
  testing_support::TempFolder dir;
  // Uses nord, not the default theme, so a fallback to dark_plus instead of the given base would
  // fail.
  const ThemeTokens base = builtin_theme(BuiltinTheme::nord);
  // The files fail at different steps: "latin1" at the UTF-8 check, "syntax" and "duplicate" in
  // the parser, the others on a value. "short" also has a valid accent, which must not be applied
  // when bg_base is wrong.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"short", "[colors]\nbg_base = \"#abc\"\naccent = \"#FF0000\"\n"},
      {"number", "[colors]\nbg_base = 3\n"},
      {"caps", "appearance = \"Dark\"\n"},
      {"syntax", "[colors\n"},
      {"latin1", "[colors]\nbg_base = \"\xff\"\n"},
      {"ansi_array", "[colors]\nansi = [\"#000000\"]\n"},
      {"duplicate", "[colors]\nred = \"#000000\"\n[colors]\n"},
  };
  for (const auto& [name, text] : files) {
    write(dir.path() / (name + ".toml"), text);
    EXPECT_EQ(load_theme_file(base, name, dir.path()), base) << name;
  }
  // A directory with the right name exists on disk but cannot be read as a theme.
  std::filesystem::create_directories(dir.path() / "folder.toml");
  EXPECT_EQ(load_theme_file(base, "folder", dir.path()), base);
  EXPECT_EQ(load_theme_file(base, "missing", dir.path()), base);
  // A FIFO no one writes gives the base theme at once instead of a wait for a writer.
  ASSERT_EQ(::mkfifo((dir.path() / "waiting.toml").c_str(), 0600), 0);
  EXPECT_EQ(load_theme_file(base, "waiting", dir.path()), base);
  // A name with a separator never reaches the disk, even where the file would exist.
  write(dir.path() / "sub" / "x.toml", "appearance = \"light\"\n");
  EXPECT_EQ(load_theme_file(base, "sub/x", dir.path()), base);
  // Calls the reader directly, because load_theme_file does not pass the message on.
  EXPECT_EQ(read_theme_file("[colors]\nbg_base = \"#12\"\n").error(), "invalid hex color: #12");
}

TEST(BuiltinThemes, EveryThemeAndId) {
  struct Case {
    std::vector<std::string_view> ids;
    BuiltinTheme theme;
    ThemeAppearance appearance;
    ThemeColor bg_base;
    ThemeColor bright_white;
  };
  // The first row also holds ids that match nothing: the empty one, "anything", and "Nord", which
  // differs from "nord" only in case. All fall back to dark_plus.
  const std::vector<Case> cases = {
      {{"dark_plus", "dark-plus", "", "Nord", "anything"},
       BuiltinTheme::dark_plus,
       ThemeAppearance::dark,
       rgb(0x1E, 0x1E, 0x1E),
       rgb(0xE5, 0xE5, 0xE5)},
      {{"light_plus", "light-plus"},
       BuiltinTheme::light_plus,
       ThemeAppearance::light,
       rgb(0xFF, 0xFF, 0xFF),
       rgb(0xA5, 0xA5, 0xA5)},
      {{"one_dark", "one-dark"},
       BuiltinTheme::one_dark,
       ThemeAppearance::dark,
       rgb(0x28, 0x2C, 0x34),
       rgb(0xD7, 0xDA, 0xE0)},
      {{"gruvbox_dark", "gruvbox-dark"},
       BuiltinTheme::gruvbox_dark,
       ThemeAppearance::dark,
       rgb(0x28, 0x28, 0x28),
       rgb(0xEB, 0xDB, 0xB2)},
      {{"solarized_dark", "solarized-dark"},
       BuiltinTheme::solarized_dark,
       ThemeAppearance::dark,
       rgb(0x00, 0x2B, 0x36),
       rgb(0xFD, 0xF6, 0xE3)},
      {{"solarized_light", "solarized-light"},
       BuiltinTheme::solarized_light,
       ThemeAppearance::light,
       rgb(0xFD, 0xF6, 0xE3),
       rgb(0xFD, 0xF6, 0xE3)},
      {{"nord"}, BuiltinTheme::nord, ThemeAppearance::dark, rgb(0x2E, 0x34, 0x40), rgb(0xEC, 0xEF, 0xF4)},
      {{"dracula"},
       BuiltinTheme::dracula,
       ThemeAppearance::dark,
       rgb(0x28, 0x2A, 0x36),
       rgb(0xFF, 0xFF, 0xFF)},
      {{"monokai"},
       BuiltinTheme::monokai,
       ThemeAppearance::dark,
       rgb(0x27, 0x28, 0x22),
       rgb(0xFF, 0xFF, 0xFF)},
  };
  for (const auto& c : cases) {
    ThemeTokens t = builtin_theme(c.theme);
    EXPECT_EQ(t.appearance, c.appearance);
    EXPECT_EQ(t.color(ThemeSlot::bg_base), c.bg_base);
    EXPECT_EQ(t.color(ThemeSlot::bright_white), c.bright_white);
    for (auto id : c.ids) {
      EXPECT_EQ(builtin_theme_for_id(id), c.theme) << id;
      // Without a configuration folder no file is looked for, so the result must equal the
      // built-in theme.
      EXPECT_EQ(resolve_theme(id, std::nullopt), t) << id;
    }
  }
  // Spot checks across the table: translucent muted accents, the one-dark bright palette.
  EXPECT_EQ(default_theme_colors().color(ThemeSlot::accent_muted), (ThemeColor{0.0f, 0.471f, 0.831f, 0.2f}));
  EXPECT_EQ(builtin_theme(BuiltinTheme::monokai).color(ThemeSlot::accent_muted).a, 0.22f);
  // This muted accent is opaque, unlike monokai's: rgb leaves alpha at 1.
  EXPECT_EQ(builtin_theme(BuiltinTheme::light_plus).color(ThemeSlot::accent_muted), rgb(0xBE, 0xD6, 0xED));
  ThemeTokens one = builtin_theme(BuiltinTheme::one_dark);
  EXPECT_EQ(one.color(ThemeSlot::bright_red), one.color(ThemeSlot::red));
  EXPECT_EQ(builtin_theme(BuiltinTheme::solarized_light).color(ThemeSlot::text_on_selection),
            rgb(0x00, 0x2B, 0x36));
  EXPECT_EQ(builtin_theme(BuiltinTheme::dracula).color(ThemeSlot::search_match_current),
            rgb(0xFF, 0x79, 0xC6));
  // Slot 25 is the last before the ANSI names and slot 41 the last of all, so a name left out
  // earlier in the table would change what these return.
  EXPECT_EQ(theme_slot_name(ThemeSlot::search_match_current), "search_match_current");
  EXPECT_EQ(theme_slot_name(ThemeSlot::bright_white), "bright_white");
}

TEST(BuiltinThemes, UserFileOverTheMatchingBase) {
  testing_support::TempFolder config;
  write(config.path() / "themes" / "one-dark.toml", "[colors]\naccent = \"#010101\"\n");
  write(config.path() / "themes" / "mytheme.toml",
        "appearance = \"light\"\n[colors]\nbg_base = \"#020202\"\n");
  // The hyphenated id finds both its base, one_dark, and the file one-dark.toml.
  ThemeTokens one = resolve_theme("one-dark", config.path());
  EXPECT_EQ(one.color(ThemeSlot::accent), rgb(1, 1, 1));
  EXPECT_EQ(one.color(ThemeSlot::bg_base), builtin_theme(BuiltinTheme::one_dark).color(ThemeSlot::bg_base));
  // The other spelling selects the same base but looks for one_dark.toml, which was not written,
  // so the accent stays as built in.
  EXPECT_EQ(resolve_theme("one_dark", config.path()), builtin_theme(BuiltinTheme::one_dark));
  // An id of the user's own has no built-in theme, so its file is merged over dark_plus.
  ThemeTokens mine = resolve_theme("mytheme", config.path());
  ThemeTokens expected = default_theme_colors();
  expected.color(ThemeSlot::bg_base) = rgb(2, 2, 2);
  expected.appearance = ThemeAppearance::light;
  EXPECT_EQ(mine, expected);
  EXPECT_EQ(resolve_theme("mytheme", std::nullopt), default_theme_colors());
}

}  // namespace
}  // namespace velbrin::theme
