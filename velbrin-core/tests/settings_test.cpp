/*
 * Fixes the settings model and the schema that describes it: language names, defaults, reading a
 * field as a SettingValue, and the order, kinds and limits of the rows. SettingField ties the two
 * together, since setting_value and settings_row are both looked up by it and the kind of a row
 * must fit the alternative its value holds. Row order is compared through the numbers of the
 * enumerators, so renumbering them breaks the test just as moving a row does.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "settings/settings_schema.h"

namespace velbrin::settings {
namespace {

TEST(Settings, ParseLanguage) {
  // Blanks around the name are trimmed, the ideographic space included, but the spelling must then
  // match exactly: "en-US" is known and "en-us" is not.
  const std::vector<std::pair<std::string, std::optional<InterfaceLanguage>>> cases = {
      {"en", InterfaceLanguage::English},
      {"en-US", InterfaceLanguage::English},
      {"english", InterfaceLanguage::English},
      {" zh-CN ", InterfaceLanguage::Chinese},
      {"zh_CN", InterfaceLanguage::Chinese},
      {"zh-Hans", InterfaceLanguage::Chinese},
      {"chinese", InterfaceLanguage::Chinese},
      {"\u3000chinese\n", InterfaceLanguage::Chinese},
      {"en-us", std::nullopt},
      {"zh-cn", std::nullopt},
      {"Chinese", std::nullopt},
      {"", std::nullopt},
      {"fr", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_language(text), expected) << text;
}

TEST(Settings, Defaults) {
  Settings s = default_settings();
  EXPECT_EQ(s.language, InterfaceLanguage::English);
  EXPECT_EQ(s.theme, "dark_plus");
  EXPECT_EQ(s.font_family, "Consolas");
  EXPECT_EQ(s.font_size, 14.0f);
  EXPECT_EQ(s.font_fallback, (std::vector<std::string>{"Symbols Nerd Font Mono", "Microsoft YaHei",
                                                       "Segoe UI Symbol", "Segoe UI Emoji"}));
  ASSERT_TRUE(s.broker_url.has_value());
  // Just the scheme and the ending are fixed, so the host can change without touching this test.
  EXPECT_TRUE(s.broker_url->starts_with("wss://"));
  EXPECT_TRUE(s.broker_url->ends_with("/ws"));
  // These are optionals, so the test is for presence: one holding an empty string would fail here.
  EXPECT_FALSE(s.bold_family || s.italic_family || s.present_mode);
  EXPECT_EQ(s.scrollback_rows, 50000u);
  EXPECT_EQ(s.remote_status_secs, 4u);
  EXPECT_EQ(s.probe_timeout_secs, 20u);
  EXPECT_EQ(s.shutdown_timeout_ms, 2000u);
  EXPECT_TRUE(s.automatic_updates && s.keep_agent_pane_on_exit && s.codex_auto_retry_capacity);
  EXPECT_FALSE(s.confirm_on_close || s.claude_fullscreen || s.codex_fullscreen || s.allow_insecure_loopback);
}

TEST(Settings, ValueOfEachField) {
  Settings s;
  s.language = InterfaceLanguage::Chinese;
  // Set but empty is not the same as unset. It reads back as an OptionalText holding "", while the
  // italic family, left alone, reads back as an empty OptionalText.
  s.bold_family = "";
  // 1.5 is exact in binary, so widening the float to a double keeps it equal to the 1.5 expected
  // below.
  s.zoom_level = 1.5f;
  s.scrollback_rows = 1234;
  EXPECT_EQ(setting_value(s, SettingField::Language), SettingValue{std::string("zh-CN")});
  EXPECT_EQ(setting_value(s, SettingField::FontBoldFamily), SettingValue{OptionalText{std::string()}});
  EXPECT_EQ(setting_value(s, SettingField::FontItalicFamily), SettingValue{OptionalText{}});
  EXPECT_EQ(setting_value(s, SettingField::ZoomLevel), SettingValue{1.5});
  EXPECT_EQ(setting_value(s, SettingField::FontSize), SettingValue{14.0});
  EXPECT_EQ(setting_value(s, SettingField::ScrollbackRows), SettingValue{std::int64_t{1234}});
  EXPECT_EQ(setting_value(s, SettingField::FontFallback), SettingValue{TextList{s.font_fallback}});
  EXPECT_EQ(setting_value(s, SettingField::AutomaticUpdates), SettingValue{true});
  // The value form is a signed 64-bit integer, so a larger unsigned value is capped at INT64_MAX;
  // a plain cast would turn it into -1.
  s.shutdown_timeout_ms = UINT64_MAX;
  EXPECT_EQ(setting_value(s, SettingField::ShutdownTimeoutMs), SettingValue{INT64_MAX});
  EXPECT_EQ(setting_field_name(SettingField::LiveShareAllowInsecureLoopback),
            "LiveShareAllowInsecureLoopback");
  EXPECT_EQ(setting_field_name(SettingField::PresentMode), "PresentMode");
}

TEST(SettingsSchema, RowsInTableOrder) {
  auto rows = settings_schema_rows();
  ASSERT_EQ(rows.size(), kSettingFieldCount);
  // The index is the position of a row and the number its enumerator: the row at index 9 is field
  // 21, and field 4 comes before field 3. The list is indexed by row, so a new field needs an
  // entry here as well.
  const std::vector<int> order = {0,  1,  2,  5,  6,  7,  8,  9, 10, 21, 11,
                                  12, 13, 14, 15, 16, 17, 18, 4, 3,  19, 20};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(static_cast<int>(rows[i].field), order[i]) << i;
    // The theme key stands at the top level; the other fields have a key path of two parts.
    EXPECT_EQ(rows[i].key_path.size(), rows[i].field == SettingField::Theme ? 1u : 2u);
    // The value form of each row's field matches its kind.
    SettingValue value = setting_value(default_settings(), rows[i].field);
    if (std::holds_alternative<ToggleKind>(rows[i].kind)) {
      EXPECT_TRUE(std::holds_alternative<bool>(value));
    }
    if (auto* n = std::get_if<NumberKind>(&rows[i].kind)) {
      EXPECT_LE(n->min, n->max);
      // Ties the schema to the model: a fractional row must read as a double, and a whole-number
      // row must not.
      EXPECT_EQ(n->fractional, std::holds_alternative<double>(value));
    }
  }
  // Goes by enumerator instead of by row, so a field listed twice in place of another is noticed.
  // The cast needs the enumerators to run from 0 without gaps.
  for (std::size_t f = 0; f < kSettingFieldCount; ++f) {
    EXPECT_TRUE(settings_row(static_cast<SettingField>(f)).has_value());
  }
  // Counts the rows that need no restart, so changing that flag on a row changes the total.
  int applied_at_once = 0;
  for (const auto& r : rows) applied_at_once += r.restart_required ? 0 : 1;
  EXPECT_EQ(applied_at_once, 11);
}

TEST(SettingsSchema, SectionsAndPanels) {
  auto schema = settings_schema();
  ASSERT_EQ(schema.size(), 8u);
  const std::vector<std::string_view> titles = {"Appearance", "Terminal", "Agents & Launch",
                                                "Providers",  "Remote",   "Keyboard Shortcuts",
                                                "Advanced",   "About"};
  for (std::size_t i = 0; i < schema.size(); ++i) {
    EXPECT_EQ(schema[i].title, titles[i]);
    // A section's id is its position, so inserting a section renumbers those after it.
    EXPECT_EQ(schema[i].id, i);
  }
  // std::get throws when the body holds another alternative, so a wrong type of panel fails here
  // as well as a wrong panel.
  EXPECT_EQ(std::get<CollectionPanel>(schema[2].groups[1].body), CollectionPanel::LaunchPresets);
  EXPECT_EQ(std::get<CollectionPanel>(schema[3].groups[0].body), CollectionPanel::Providers);
  EXPECT_EQ(std::get<PagePanel>(schema[5].groups[0].body), PagePanel::Shortcuts);
  EXPECT_EQ(std::get<PagePanel>(schema[7].groups[0].body), PagePanel::About);

  auto zoom = settings_row(SettingField::ZoomLevel);
  // The limits agree with the clamping in apply_setting_value: -8 to 8 for zoom, 4 to 96 for the
  // font size and 0 to 60000 for the shutdown time.
  EXPECT_EQ(std::get<NumberKind>(zoom->kind), (NumberKind{true, -8, 8, 0.5}));
  EXPECT_EQ(std::get<NumberKind>(settings_row(SettingField::FontSize)->kind), (NumberKind{true, 4, 96, 0.5}));
  EXPECT_EQ(std::get<NumberKind>(settings_row(SettingField::ShutdownTimeoutMs)->kind),
            (NumberKind{false, 0, 60000, 100}));
  auto language = std::get<ChoiceKind>(settings_row(SettingField::Language)->kind);
  EXPECT_EQ(language.choices, (std::vector<SettingChoice>{{"en", "English"}, {"zh-CN", "简体中文"}}));
  auto modes = present_mode_choices();
  ASSERT_EQ(modes.size(), 7u);
  EXPECT_EQ(modes[0], (SettingChoice{"", "Auto (backend default)"}));
  // Starts at 1 because the first entry pairs an empty value with a label of its own; the others
  // show their value as it is.
  for (std::size_t i = 1; i < modes.size(); ++i) EXPECT_EQ(modes[i].value, modes[i].label);
  // Matches the model, where the bold family may be unset and the main family is a plain string.
  EXPECT_TRUE(std::get<FontPickerKind>(settings_row(SettingField::FontBoldFamily)->kind).optional);
  EXPECT_FALSE(std::get<FontPickerKind>(settings_row(SettingField::FontFamily)->kind).optional);
}

}  // namespace
}  // namespace velbrin::settings
