/*
 * Checks that settings search matches Chinese text only while the interface is Chinese, and that
 * English matches still work and come first. Each test holds a LanguageScope while it queries the
 * real settings schema, so the results depend on the schema's own texts.
 */
#include "ui_text/settings_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings/settings_schema.h"
#include "ui_text/interface_language.h"

namespace velbrin::ui_text {
namespace {

using settings::SettingField;

// The interface language is process-wide: each case sets it and puts English back.
class LanguageScope {
 public:
  explicit LanguageScope(settings::InterfaceLanguage language) { set_active_interface_language(language); }
  ~LanguageScope() { set_active_interface_language(settings::InterfaceLanguage::English); }
  // A copy would run the destructor a second time and switch back to English while the first scope
  // is still in use.
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;
};

bool finds(std::string_view query, SettingField field) {
  const std::vector<SettingField> found = settings_search(settings::settings_schema(), query);
  return std::ranges::find(found, field) != found.end();
}

TEST(SettingsSearch, AChineseQueryFindsItsRowOnlyWhileTheInterfaceIsChinese) {
  {
    // The inner braces end this scope, and its reset to English, before the Chinese scope below
    // begins.
    const LanguageScope english(settings::InterfaceLanguage::English);
    EXPECT_FALSE(finds("回滚行数", SettingField::ScrollbackRows));
    EXPECT_TRUE(finds("scrollback", SettingField::ScrollbackRows));
  }
  const LanguageScope chinese(settings::InterfaceLanguage::Chinese);
  EXPECT_TRUE(finds("回滚行数", SettingField::ScrollbackRows));
  EXPECT_TRUE(finds("  回滚 ", SettingField::ScrollbackRows)) << "the query is trimmed";
  EXPECT_TRUE(finds("Scrollback", SettingField::ScrollbackRows)) << "English still finds it";
  EXPECT_FALSE(finds("回滚行数", SettingField::KeepAgentPaneOnExit));
}

TEST(SettingsSearch, EnglishMatchesComeFirstAndNothingTwice) {
  const LanguageScope chinese(settings::InterfaceLanguage::Chinese);
  const std::vector<SettingField> all = settings_search(settings::settings_schema(), "");
  // An empty query adds no translated matches: the result equals the plain English filter, in the
  // same order.
  EXPECT_EQ(all, settings::filter_settings_rows(settings::settings_schema(), ""));
  const std::vector<SettingField> found = settings_search(settings::settings_schema(), "rows");
  const std::vector<SettingField> english =
      settings::filter_settings_rows(settings::settings_schema(), "rows");
  // This must stop the test on failure, because std::equal below reads as many elements from found
  // as english holds.
  ASSERT_GE(found.size(), english.size());
  EXPECT_TRUE(std::equal(english.begin(), english.end(), found.begin()));
  // Sorting a copy puts equal fields side by side, so adjacent_find sees a duplicate wherever it
  // stood.
  std::vector<SettingField> sorted = found;
  std::ranges::sort(sorted);
  EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end());
}

}  // namespace
}  // namespace velbrin::ui_text
