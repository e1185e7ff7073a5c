/*
 * Applies typed values to a fresh copy of the default settings and checks the outcome, the field
 * reported back and the member that should have changed. Applied means the value was stored,
 * perhaps after clamping or normalising; Invalid means the field refused the content; Ignored
 * means the field does not take that kind of value. Unless the outcome is Applied, the whole
 * Settings object must stay as it was. The last test searches the schema rows by text.
 */
#include "settings/setting_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace velbrin::settings {
namespace {

using F = SettingField;
using O = ApplyOutcome;

TEST(ApplySettingValue, ClampsKindsAndRefusals) {
  struct Case {
    const char* name;
    F field;
    // The alternative held here matters as much as its content. Zoom takes an integer as well as a
    // double, so 12 is clamped to 8.0, while the font size ignores the integer 12 and stays at
    // 14.0. The bold family ignores a plain string and wants OptionalText; the broker address
    // accepts both.
    SettingValue value;
    O outcome;
    // Runs on the settings after the call. Cases that just return true rely on the comparison with
    // the untouched copy in the loop.
    std::function<bool(const Settings&)> check;
  };
  // NaN compares false with both limits, so clamping could not bring it into range; zoom refuses
  // it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Infinity is treated differently by field: zoom refuses it, the font size clamps it to 96.
  const double inf = std::numeric_limits<double>::infinity();
  // Limits apply to the signed number: a shutdown time of -5 becomes 0, where a conversion to
  // unsigned first would give a huge number and end at 60000. Empty text differs by field too: it
  // clears the bold family, for which a single space is a real value, but is invalid as a present
  // mode, while a blank broker address clears the setting. Broker addresses are trimmed, their
  // host is lower-cased and a missing path becomes a slash. The unencrypted scheme is accepted for
  // the loopback address and refused for the remote host.
  const Case cases[] = {
      {"zoom int clamps", F::ZoomLevel, std::int64_t{12}, O::Applied,
       [](const Settings& s) { return s.zoom_level == 8.0f; }},
      {"zoom float clamps", F::ZoomLevel, -8.5, O::Applied,
       [](const Settings& s) { return s.zoom_level == -8.0f; }},
      {"zoom nan", F::ZoomLevel, nan, O::Invalid, [](const Settings& s) { return s.zoom_level == 0.0f; }},
      {"zoom infinity", F::ZoomLevel, inf, O::Invalid,
       [](const Settings& s) { return s.zoom_level == 0.0f; }},
      {"font size low", F::FontSize, 2.0, O::Applied, [](const Settings& s) { return s.font_size == 4.0f; }},
      {"font size high", F::FontSize, 200.0, O::Applied,
       [](const Settings& s) { return s.font_size == 96.0f; }},
      {"font size infinity", F::FontSize, inf, O::Applied,
       [](const Settings& s) { return s.font_size == 96.0f; }},
      {"font size int", F::FontSize, std::int64_t{12}, O::Ignored,
       [](const Settings& s) { return s.font_size == 14.0f; }},
      {"scrollback low", F::ScrollbackRows, std::int64_t{0}, O::Applied,
       [](const Settings& s) { return s.scrollback_rows == 1; }},
      {"scrollback high", F::ScrollbackRows, std::int64_t{60000}, O::Applied,
       [](const Settings& s) { return s.scrollback_rows == 50000; }},
      {"remote status", F::RemoteStatusSecs, std::int64_t{1}, O::Applied,
       [](const Settings& s) { return s.remote_status_secs == 2; }},
      {"probe timeout", F::RemoteProbeTimeoutSecs, std::int64_t{4}, O::Applied,
       [](const Settings& s) { return s.probe_timeout_secs == 5; }},
      {"shutdown negative", F::ShutdownTimeoutMs, std::int64_t{-5}, O::Applied,
       [](const Settings& s) { return s.shutdown_timeout_ms == 0; }},
      {"shutdown high", F::ShutdownTimeoutMs, std::int64_t{70000}, O::Applied,
       [](const Settings& s) { return s.shutdown_timeout_ms == 60000; }},
      {"language chinese", F::Language, std::string("zh_CN"), O::Applied,
       [](const Settings& s) { return s.language == InterfaceLanguage::Chinese; }},
      {"language upper case", F::Language, std::string("EN"), O::Invalid,
       [](const Settings& s) { return s.language == InterfaceLanguage::English; }},
      {"language french", F::Language, std::string("fr"), O::Invalid, [](const Settings&) { return true; }},
      {"present mode", F::PresentMode, std::string("mailbox"), O::Applied,
       [](const Settings& s) { return s.present_mode == "mailbox"; }},
      {"present mode case", F::PresentMode, std::string("Mailbox"), O::Invalid,
       [](const Settings& s) { return !s.present_mode; }},
      {"present mode empty", F::PresentMode, OptionalText{""}, O::Invalid,
       [](const Settings& s) { return !s.present_mode; }},
      {"bold family empty clears", F::FontBoldFamily, OptionalText{""}, O::Applied,
       [](const Settings& s) { return !s.bold_family; }},
      {"bold family blank kept", F::FontBoldFamily, OptionalText{" "}, O::Applied,
       [](const Settings& s) { return s.bold_family == " "; }},
      {"bold family text ignored", F::FontBoldFamily, std::string("x"), O::Ignored,
       [](const Settings& s) { return !s.bold_family; }},
      {"list only for fallback", F::Theme, TextList{{"a"}}, O::Ignored,
       [](const Settings& s) { return s.theme == "dark_plus"; }},
      {"fallback list", F::FontFallback, TextList{{"A", "B"}}, O::Applied,
       [](const Settings& s) {
         return s.font_fallback == std::vector<std::string>{"A", "B"};
       }},
      {"bool for text row", F::FontFamily, true, O::Ignored,
       [](const Settings& s) { return s.font_family == "Consolas"; }},
      {"broker blank clears", F::LiveShareBrokerUrl, std::string("  "), O::Applied,
       [](const Settings& s) { return !s.broker_url; }},
      {"broker wss", F::LiveShareBrokerUrl, std::string(" wss://Relay.Example.com "), O::Applied,
       [](const Settings& s) { return s.broker_url == "wss://relay.example.com/"; }},
      {"broker ws loopback", F::LiveShareBrokerUrl, OptionalText{"ws://127.0.0.1:9000/ws"}, O::Applied,
       [](const Settings& s) { return s.broker_url == "ws://127.0.0.1:9000/ws"; }},
      {"broker ws remote", F::LiveShareBrokerUrl, std::string("ws://relay.example.com"), O::Invalid,
       [](const Settings& s) { return s.broker_url == std::string(kDefaultBrokerUrl); }},
      {"broker http", F::LiveShareBrokerUrl, std::string("http://relay.example.com"), O::Invalid,
       [](const Settings&) { return true; }},
      {"broker not a url", F::LiveShareBrokerUrl, std::string("not a url"), O::Invalid,
       [](const Settings&) { return true; }},
  };
  for (const Case& c : cases) {
    // Each case starts from the defaults, so no result depends on the order of the table.
    Settings settings = default_settings();
    const Settings before = settings;
    const ApplyResult result = apply_setting_value(settings, c.field, c.value);
    EXPECT_EQ(result, (ApplyResult{c.outcome, c.field})) << c.name;
    EXPECT_TRUE(c.check(settings)) << c.name;
    if (c.outcome != O::Applied) {
      // Comparing the whole object also catches a refused value that was written to some other
      // field.
      EXPECT_EQ(settings, before) << c.name;
    }
  }
}

TEST(FilterSettingsRows, Search) {
  const SettingsSchema schema = settings_schema();
  const std::vector<SettingField> all = filter_settings_rows(schema, "");
  EXPECT_EQ(all.size(), settings_schema_rows().size());
  // A query of blanks counts as no query and returns the rows in the same order.
  EXPECT_EQ(filter_settings_rows(schema, "   "), all);
  const std::vector<SettingField> font = filter_settings_rows(schema, "FONT");
  // Looks for these rows without fixing the full result, so further rows may match the word. The
  // upper-case query shows that case is ignored.
  for (F field : {F::FontFamily, F::FontSize, F::FontFallback, F::FontBoldFamily, F::FontItalicFamily}) {
    EXPECT_NE(std::find(font.begin(), font.end(), field), font.end()) << setting_field_name(field);
  }
  // Without a row that must be absent, a filter that returned everything would pass the loop
  // above.
  EXPECT_EQ(std::find(font.begin(), font.end(), F::ShutdownTimeoutMs), font.end());
  EXPECT_TRUE(filter_settings_rows(schema, "no setting mentions this").empty());
}

}  // namespace
}  // namespace velbrin::settings
