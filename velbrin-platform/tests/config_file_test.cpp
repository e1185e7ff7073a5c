/*
 * Writes TOML texts into a temporary folder, then checks which settings are read from them and
 * which bytes a save leaves behind. Reading is lenient: a bad value costs that one setting, while
 * a file that does not parse gives the defaults for all. Saving changes one key in the existing
 * text and is refused when that text cannot be parsed, so the user's own lines are kept. The
 * shortcuts, the active theme and the list of themes are read from the same folder and tested at
 * the end.
 */
#include "config/config_file.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"

namespace velbrin::config {
namespace {

using settings::InterfaceLanguage;
using settings::OptionalText;
using settings::SettingField;
using settings::Settings;
using settings::SettingValue;
using settings::TextList;

// Reads the bytes unchanged, which the comparisons below rely on. A file that cannot be opened
// gives an empty text.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file, so each case starts from its own text. The parent folders are made
// first because a fresh folder has no themes folder yet.
void write(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string fixture(const std::string& name) {
  return read(std::filesystem::path(VELBRIN_TEST_FIXTURES) / "config" / name);
}

class ConfigFile : public ::testing::Test {
 protected:
  // Must stay above path, whose initial value uses it: members are initialized in the order of
  // their declaration.
  testing_support::TempFolder dir;
  std::filesystem::path path = dir.path() / "config.toml";
};

TEST_F(ConfigFile, MissingFileGivesDefaultsAndAWriteCreatesIt) {
  EXPECT_EQ(load_settings(path), settings::default_settings());
  // No path at all reads like a missing file, and saving to it below counts as success.
  EXPECT_EQ(load_settings(std::nullopt), settings::default_settings());
  ASSERT_TRUE(save_setting(path, SettingField::ZoomLevel, SettingValue{1.5}).has_value());
  EXPECT_EQ(read(path), "[ui]\nzoom_level = 1.5\n");
  EXPECT_EQ(load_settings(path).zoom_level, 1.5f);
  EXPECT_TRUE(save_setting(std::nullopt, SettingField::ZoomLevel, SettingValue{2.0}).has_value());
}

TEST_F(ConfigFile, LoadRulesAndClamps) {
  struct Case {
    std::string text;
    std::function<void(const Settings&)> check;
  };
  // Finite numbers outside a range move to its nearest end: a zoom of 12 gives 8 and -9.5 gives
  // -8, while nan and infinity give 0. A whole number is accepted for a fractional setting, but
  // not the reverse: scrollback_rows = 1000.0 gives 50000, not 1000. The key size_pt counts only
  // when size is missing or of the wrong type, so 13.5 wins over 12, but the text "12" gives way
  // to 11.
  const std::vector<Case> cases = {
      {"[ui]\nzoom_level = 12\n", [](const Settings& s) { EXPECT_EQ(s.zoom_level, 8.0f); }},
      {"[ui]\nzoom_level = -9.5\n", [](const Settings& s) { EXPECT_EQ(s.zoom_level, -8.0f); }},
      {"[ui]\nzoom_level = nan\n", [](const Settings& s) { EXPECT_EQ(s.zoom_level, 0.0f); }},
      {"[ui]\nzoom_level = -inf\n", [](const Settings& s) { EXPECT_EQ(s.zoom_level, 0.0f); }},
      {"[ui]\nzoom_level = 2\n", [](const Settings& s) { EXPECT_EQ(s.zoom_level, 2.0f); }},
      {"[terminal]\nscrollback_rows = 0\n", [](const Settings& s) { EXPECT_EQ(s.scrollback_rows, 1u); }},
      {"[terminal]\nscrollback_rows = 100000\n",
       [](const Settings& s) { EXPECT_EQ(s.scrollback_rows, 50000u); }},
      {"[terminal]\nscrollback_rows = -3\n", [](const Settings& s) { EXPECT_EQ(s.scrollback_rows, 1u); }},
      {"[terminal]\nscrollback_rows = 1000.0\n",
       [](const Settings& s) { EXPECT_EQ(s.scrollback_rows, 50000u); }},
      {"[ui]\nremote_status_secs = 1\n", [](const Settings& s) { EXPECT_EQ(s.remote_status_secs, 2u); }},
      {"[ui]\nremote_status_secs = 999\n", [](const Settings& s) { EXPECT_EQ(s.remote_status_secs, 120u); }},
      {"[remote]\nprobe_timeout_secs = 3\n", [](const Settings& s) { EXPECT_EQ(s.probe_timeout_secs, 5u); }},
      {"[remote]\nprobe_timeout_secs = 500\n",
       [](const Settings& s) { EXPECT_EQ(s.probe_timeout_secs, 120u); }},
      {"[shutdown]\ntimeout_ms = -5\n", [](const Settings& s) { EXPECT_EQ(s.shutdown_timeout_ms, 0u); }},
      {"[shutdown]\ntimeout_ms = 600000\n",
       [](const Settings& s) { EXPECT_EQ(s.shutdown_timeout_ms, 600000u); }},
      {"[font]\nsize_pt = 12\n", [](const Settings& s) { EXPECT_EQ(s.font_size, 12.0f); }},
      {"[font]\nsize = 13.5\nsize_pt = 12\n", [](const Settings& s) { EXPECT_EQ(s.font_size, 13.5f); }},
      {"[font]\nsize = \"12\"\nsize_pt = 11\n", [](const Settings& s) { EXPECT_EQ(s.font_size, 11.0f); }},
      {"[font]\nsize = 200\n", [](const Settings& s) { EXPECT_EQ(s.font_size, 200.0f); }},
      {"[font]\nfallback = []\n", [](const Settings& s) { EXPECT_TRUE(s.font_fallback.empty()); }},
      {"[font]\nfallback = [\"A\", 3, \"B\"]\n",
       [](const Settings& s) {
         // The entry that is not text is dropped and the others keep their order. A single text in
         // place of the list gives the default list instead.
         EXPECT_EQ(s.font_fallback, (std::vector<std::string>{"A", "B"}));
       }},
      {"[font]\nfallback = \"A, B\"\n",
       [](const Settings& s) { EXPECT_EQ(s.font_fallback, settings::default_settings().font_fallback); }},
      {"[font]\nbold_family = \"\"\n", [](const Settings& s) { EXPECT_EQ(s.bold_family, std::string()); }},
      {"ui = { language = \"zh-CN\" }\n",
       [](const Settings& s) { EXPECT_EQ(s.language, InterfaceLanguage::Chinese); }},
      {"ui.language = \" chinese \"\n",
       [](const Settings& s) { EXPECT_EQ(s.language, InterfaceLanguage::Chinese); }},
      {"[ui]\nlanguage = \"fr\"\n",
       [](const Settings& s) { EXPECT_EQ(s.language, InterfaceLanguage::English); }},
      {"[ui]\nconfirm_on_close = \"yes\"\n", [](const Settings& s) { EXPECT_FALSE(s.confirm_on_close); }},
      {"theme = \"\"\n", [](const Settings& s) { EXPECT_EQ(s.theme, ""); }},
      {"ui = 3\n[live_share]\nbroker_url = \"wss://x/ws\"\nallow_insecure_loopback = true\n",
       [](const Settings& s) {
         // A number where the ui table belongs does not keep the other tables from being read.
         EXPECT_EQ(s.broker_url, "wss://x/ws");
         EXPECT_TRUE(s.allow_insecure_loopback);
       }},
      {"[ui]\npresent_mode = \"mailbox\"\n[claude]\nfullscreen = true\n[codex]\nfullscreen = true\n"
       "auto_retry_capacity = false\n[update]\nautomatic = false\n",
       [](const Settings& s) {
         EXPECT_EQ(s.present_mode, "mailbox");
         EXPECT_TRUE(s.claude_fullscreen && s.codex_fullscreen);
         EXPECT_FALSE(s.codex_auto_retry_capacity || s.automatic_updates);
       }},
      // One syntax error anywhere: every setting at its default.
      {"theme = \"nord\"\n[ui]\nzoom_level = \n",
       [](const Settings& s) { EXPECT_EQ(s, settings::default_settings()); }},
      {"theme = \"\xff\"\n", [](const Settings& s) { EXPECT_EQ(s, settings::default_settings()); }},
  };
  for (const auto& c : cases) {
    // The checks do not know which text they belong to, so a failure is reported together with it.
    SCOPED_TRACE(c.text);
    write(path, c.text);
    c.check(load_settings(path));
  }
}

TEST_F(ConfigFile, HandEditedFileKeepsEveryOtherByte) {
  // Each save below starts from this same text and is compared with a whole file, so a changed
  // comment, blank or line order elsewhere shows up.
  const std::string original = fixture("hand_edited.toml");
  write(path, original);
  Settings loaded = load_settings(path);
  EXPECT_EQ(loaded.theme, "nord");
  EXPECT_EQ(loaded.language, InterfaceLanguage::Chinese);
  EXPECT_EQ(loaded.bold_family, "JetBrains Mono Bold");
  EXPECT_EQ(loaded.scrollback_rows, 20000u);

  ASSERT_TRUE(save_setting(path, SettingField::FontSize, SettingValue{13.5}).has_value());
  EXPECT_EQ(read(path), fixture("hand_edited.font_size.toml"));

  // Without this the next result would also contain the font size saved above.
  write(path, original);
  // An OptionalText without a value clears the setting, which differs from saving an empty name.
  ASSERT_TRUE(save_setting(path, SettingField::FontBoldFamily, SettingValue{OptionalText{}}).has_value());
  EXPECT_EQ(read(path), fixture("hand_edited.no_bold.toml"));

  write(path, original);
  ASSERT_TRUE(
      save_setting(path, SettingField::ShutdownTimeoutMs, SettingValue{std::int64_t{500}}).has_value());
  EXPECT_EQ(read(path), fixture("hand_edited.shutdown.toml"));
}

TEST_F(ConfigFile, EveryFieldRoundTrips) {
  write(path, fixture("hand_edited.toml"));
  Settings s = settings::default_settings();
  s.language = InterfaceLanguage::Chinese;
  s.theme = "my theme";
  s.zoom_level = -2.5f;
  s.confirm_on_close = true;
  s.automatic_updates = false;
  // The quotes inside the name must be escaped when written and restored when read.
  s.font_family = "Fira \"Code\"";
  s.font_size = 11.0f;
  s.font_fallback = {"A", "B"};
  // An empty name has to come back as an empty name and not as a missing one.
  s.bold_family = "";
  s.italic_family = "I";
  s.scrollback_rows = 1234;
  s.keep_agent_pane_on_exit = false;
  s.claude_fullscreen = true;
  s.codex_fullscreen = true;
  s.codex_auto_retry_capacity = false;
  s.broker_url = "wss://example.test/ws";
  s.allow_insecure_loopback = true;
  s.remote_status_secs = 9;
  s.probe_timeout_secs = 33;
  s.shutdown_timeout_ms = 0;
  s.present_mode = "fifo";
  s.grapheme_clusters = true;
  // Fields are saved one by one into the same file, each save working on what the earlier ones
  // left. A field that damages another one therefore shows in the comparison after the loop. Going
  // through the numbers of the enum covers a new field too, as long as it lies below
  // kSettingFieldCount.
  for (std::size_t f = 0; f < settings::kSettingFieldCount; ++f) {
    auto field = static_cast<SettingField>(f);
    ASSERT_TRUE(save_setting(path, field, settings::setting_value(s, field)).has_value()) << f;
  }
  EXPECT_EQ(load_settings(path), s);
  const std::string text = read(path);
  // This key and the comment below come from the hand-edited file and must survive all the saves.
  EXPECT_NE(text.find("keep = \"me\""), std::string::npos);
  EXPECT_NE(text.find("# Fonts"), std::string::npos);
  EXPECT_NE(text.find("fallback = [\"A\", \"B\"]"), std::string::npos);
  // A second write of a changed theme keeps the first write's language.
  ASSERT_TRUE(save_setting(path, SettingField::Theme, SettingValue{std::string("dracula")}).has_value());
  EXPECT_EQ(load_settings(path).language, InterfaceLanguage::Chinese);
  EXPECT_EQ(load_settings(path).theme, "dracula");
}

TEST_F(ConfigFile, InlineTablesKeepTheirKeys) {
  write(path, "ui = { language = \"zh-CN\" }\n");
  ASSERT_TRUE(save_setting(path, SettingField::ZoomLevel, SettingValue{1.0}).has_value());
  // The new key goes inside the braces. A separate [ui] header would define the table a second
  // time, which TOML forbids, and the file could no longer be read.
  EXPECT_EQ(read(path), "ui = { language = \"zh-CN\", zoom_level = 1.0 }\n");
  Settings s = load_settings(path);
  EXPECT_EQ(s.language, InterfaceLanguage::Chinese);
  EXPECT_EQ(s.zoom_level, 1.0f);
}

TEST_F(ConfigFile, RefusesToOverwriteAFileItCannotEdit) {
  // One text breaks the syntax on its second line, the other is not valid UTF-8.
  for (std::string_view bad :
       {std::string_view("theme = \"nord\"\n[ui\n"), std::string_view("theme = \"\xff\"\n")}) {
    write(path, bad);
    auto saved = save_setting(path, SettingField::ZoomLevel, SettingValue{1.5});
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, IoErrorKind::invalid_data);
    // The bytes are compared after each refusal, since an error alone does not show that the file
    // was left as it was.
    EXPECT_EQ(read(path), bad);
    EXPECT_FALSE(save_shortcut(path, "new_tab", std::string("Ctrl+T")).has_value());
    EXPECT_EQ(read(path), bad);
  }
}

TEST_F(ConfigFile, AFolderInPlaceOfTheFileIsAnError) {
  // Makes config.toml itself a folder, so the path exists but cannot be read as a file.
  std::filesystem::create_directories(path);
  EXPECT_EQ(load_settings(path), settings::default_settings());
  EXPECT_FALSE(save_setting(path, SettingField::ZoomLevel, SettingValue{1.0}).has_value());
  // The failed save must not have put a file in the folder's place.
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(ConfigFile, AFileThatGivesOnlyDefaultsSaysWhy) {
  // A case without starts expects no problem and an empty log. For the others, starts and ends
  // frame the notice, because the text between them comes from the parser or names the temporary
  // folder.
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::optional<std::string> starts;  // none: no problem
    std::string ends;
    std::string logged;  // after the file's path
  } cases[] = {
      {"missing", [](const auto&) {}, std::nullopt, "", ""},
      {"good", [](const auto& p) { write(p, "theme = \"nord\"\n"); }, std::nullopt, "", ""},
      {"not TOML", [](const auto& p) { write(p, "theme = \"nord\"\n[ui\n"); },
       "config.toml not loaded (not valid TOML: line 2: ", "); default settings in use",
       " is not valid TOML: line 2: "},
      {"not UTF-8", [](const auto& p) { write(p, "theme = \"\xff\"\n"); },
       "config.toml not loaded (not valid UTF-8); default settings in use", "", " is not valid UTF-8"},
      {"nested past what the parser takes",
       [](const auto& p) {
         std::string key = "a";
         for (int part = 1; part < 40'000; ++part) key += ".a";
         write(p, "theme = \"nord\"\n" + key + " = 1\n");
       },
       "config.toml not loaded (not valid TOML: line 2: nested deeper than 64 levels); default settings in "
       "use",
       "", " is not valid TOML: line 2: nested deeper than 64 levels"},
      {"a folder", [](const auto& p) { std::filesystem::create_directories(p); }, "config.toml not loaded (",
       "config.toml is not a regular file); default settings in use", ""},
  };
  for (const auto& c : cases) {
    // Each case needs its own folder: one expects no file at all, and another puts a folder where
    // the file would be.
    testing_support::TempFolder folder;
    const std::filesystem::path file = folder.path() / "config.toml";
    c.make(file);
    ::testing::internal::CaptureStderr();
    // Only this call lies between the start and the end of the capture, so the log holds nothing
    // from preparing the case.
    const LoadedSettings loaded = read_settings(file);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    if (!c.starts) {
      EXPECT_EQ(loaded.problem, std::nullopt) << c.name;
      EXPECT_EQ(logged, "") << c.name;
      continue;
    }
    EXPECT_EQ(loaded.settings, settings::default_settings()) << c.name;
    ASSERT_TRUE(loaded.problem) << c.name;
    EXPECT_TRUE(loaded.problem->starts_with(*c.starts)) << c.name << ": " << *loaded.problem;
    EXPECT_TRUE(loaded.problem->ends_with(c.ends)) << c.name << ": " << *loaded.problem;
    // One newline means one log line for each problem.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.name << ": " << logged;
    // The log line names the file, then the line and what is wrong there, as the notice does.
    if (!c.logged.empty()) {
      EXPECT_NE(logged.find("settings file " + file.string() + c.logged), std::string::npos)
          << c.name << ": " << logged;
    }
  }
}

TEST_F(ConfigFile, Shortcuts) {
  // A missing file gives no overrides and no error.
  EXPECT_TRUE(load_shortcut_overrides(path).empty());
  write(path, "[ui]\nlanguage = \"en\"\n");
  // An empty text is stored and read back as an override, while std::nullopt further down removes
  // the entry.
  ASSERT_TRUE(save_shortcut(path, "new_tab", std::string("")).has_value());
  ASSERT_TRUE(save_shortcut(path, "open_settings", std::string("Ctrl+Shift+,")).has_value());
  EXPECT_EQ(read(path),
            "[ui]\nlanguage = \"en\"\n\n[shortcuts]\nnew_tab = \"\"\nopen_settings = \"Ctrl+Shift+,\"\n");
  EXPECT_EQ(load_shortcut_overrides(path),
            (std::map<std::string, std::string>{{"new_tab", ""}, {"open_settings", "Ctrl+Shift+,"}}));
  ASSERT_TRUE(save_shortcut(path, "new_tab", std::nullopt).has_value());
  EXPECT_EQ(load_shortcut_overrides(path),
            (std::map<std::string, std::string>{{"open_settings", "Ctrl+Shift+,"}}));

  // Removing a shortcut that is not there must not add an empty [shortcuts] table.
  write(path, "[ui]\n");
  ASSERT_TRUE(save_shortcut(path, "new_tab", std::nullopt).has_value());
  EXPECT_EQ(read(path), "[ui]\n");

  write(path, "shortcuts = { new_tab = \"Ctrl+Shift+T\" }\n");
  // Shortcuts in an inline table are not read, unlike the ui settings, which are accepted in that
  // form.
  EXPECT_TRUE(load_shortcut_overrides(path).empty());
  // A quoted name is read without its quotes, and an entry whose value is not text is left out.
  write(path, "[shortcuts]\n\"odd name\" = \"Ctrl+K\"\nnumber = 3\n");
  EXPECT_EQ(load_shortcut_overrides(path), (std::map<std::string, std::string>{{"odd name", "Ctrl+K"}}));
}

// The theme counts only on a line that begins with theme, has one blank on each side of the equals
// sign, uses double quotes and ends after them. Blanks in front, single quotes or a comment behind
// give the default colors. The table around the line plays no part, so the one under [other]
// counts. The file as a whole must still parse.
TEST_F(ConfigFile, ActiveThemeFromTheThemeLine) {
  const auto nord = theme::builtin_theme(theme::BuiltinTheme::nord);
  const auto dark = theme::default_theme_colors();
  const std::vector<std::pair<std::string, theme::ThemeTokens>> cases = {
      {"theme = \"nord\"\n", nord},
      {"theme = \"nord\"\r\n", nord},
      {"theme=\"nord\"\n", dark},
      {"  theme = \"nord\"\n", dark},
      {"[ui]\n", dark},
      {"theme = 'nord'\n", dark},
      {"theme = \"nord\" # comment\n", dark},
      {"[other]\ntheme = \"nord\"\n", nord},
      {"theme = \"\"\"nord\"\"\"\n", nord},
      // A file the settings are not read from leaves its theme unused with them.
      {"theme = \"nord\"\n[broken\n", dark},
      {"theme = \"nord\"\n\xff = 1\n", dark},
  };
  for (const auto& [text, expected] : cases) {
    write(path, text);
    // The text is added to the message because all cases share this line.
    EXPECT_EQ(load_active_theme_in(dir.path()), expected) << text;
  }
  EXPECT_EQ(load_active_theme_in(std::nullopt), dark);
  std::filesystem::remove(path);
  EXPECT_EQ(load_active_theme_in(dir.path()), dark);
}

TEST_F(ConfigFile, ThemeList) {
  auto builtin = list_themes_in(dir.path());
  ASSERT_EQ(builtin.size(), 9u);
  EXPECT_EQ(builtin.front(), "dark_plus");
  EXPECT_EQ(builtin.back(), "monokai");
  // Only mine is added. nord is already built in and is not listed twice, Other.TOML has its
  // ending in capitals, .toml has no name before the ending, and notes.txt has another ending. The
  // files are empty, so the list goes by file names and not by content.
  for (auto name : {"nord.toml", "mine.toml", "Other.TOML", ".toml", "notes.txt"})
    write(dir.path() / "themes" / name, "");
  auto themes = list_themes_in(dir.path());
  std::vector<std::string> expected = builtin;
  // The user's themes follow the built-in ones, whose order stays the same.
  expected.push_back("mine");
  EXPECT_EQ(themes, expected);
  // Without a folder the built-in themes are still listed.
  EXPECT_EQ(list_themes_in(std::nullopt), builtin);
}

}  // namespace
}  // namespace velbrin::config
