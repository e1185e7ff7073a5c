/*
 * Gives the settings record its field-by-field reading side. A field id selects either a
 * diagnostic name from a table or the matching member, which is copied into the variant the editor
 * exchanges. Members are converted to the variant's wider types on the way, so the record's own
 * float and unsigned types do not reach the editor. Nothing here changes a record.
 */
#include "settings/settings.h"

#include <array>
#include <limits>

#include "base/unicode_text.h"

namespace velbrin::settings {
namespace {

// Indexed by the SettingField number, so the order must follow the enum. A missing entry would
// still compile and leave an empty name at the end.
constexpr std::array<std::string_view, kSettingFieldCount> kFieldNames = {
    "Language",
    "Theme",
    "ZoomLevel",
    "ConfirmOnClose",
    "AutomaticUpdates",
    "FontFamily",
    "FontSize",
    "FontFallback",
    "FontBoldFamily",
    "FontItalicFamily",
    "ScrollbackRows",
    "KeepAgentPaneOnExit",
    "ClaudeFullscreen",
    "CodexFullscreen",
    "CodexCapacityRetry",
    "LiveShareBrokerUrl",
    "LiveShareAllowInsecureLoopback",
    "RemoteStatusSecs",
    "RemoteProbeTimeoutSecs",
    "ShutdownTimeoutMs",
    "PresentMode",
    "GraphemeClusters",
};

std::int64_t as_integer(std::uint64_t value) {
  // The loader keeps these within small ranges; a hand-built record saturates instead of wrapping.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Anything above the signed maximum becomes 9223372036854775807; a plain cast would turn it
  // negative.
  return static_cast<std::int64_t>(value > kMax ? kMax : value);
}

}  // namespace

std::string_view language_code(InterfaceLanguage language) {
  return language == InterfaceLanguage::Chinese ? "zh-CN" : "en";
}

std::optional<InterfaceLanguage> parse_language(std::string_view text) {
  std::string_view t = trim_unicode_white_space(text);
  if (t == "en" || t == "en-US" || t == "english") return InterfaceLanguage::English;
  if (t == "zh-CN" || t == "zh_CN" || t == "zh-Hans" || t == "chinese") return InterfaceLanguage::Chinese;
  return std::nullopt;
}

// The field must be a declared enumerator, because the index is not range-checked.
std::string_view setting_field_name(SettingField field) {
  return kFieldNames[static_cast<std::size_t>(field)];
}

Settings default_settings() { return Settings{}; }

SettingValue setting_value(const Settings& s, SettingField field) {
  switch (field) {
    case SettingField::Language:
      // The explicit std::string is needed: a string_view does not convert to it implicitly.
      return std::string(language_code(s.language));
    case SettingField::Theme:
      return s.theme;
    case SettingField::ZoomLevel:
      return static_cast<double>(s.zoom_level);
    case SettingField::ConfirmOnClose:
      return s.confirm_on_close;
    case SettingField::AutomaticUpdates:
      return s.automatic_updates;
    case SettingField::FontFamily:
      return s.font_family;
    case SettingField::FontSize:
      // Widening float to double is exact, so half steps such as 14.5 stay 14.5 when shown as
      // text.
      return static_cast<double>(s.font_size);
    case SettingField::FontFallback:
      return TextList{s.font_fallback};
    case SettingField::FontBoldFamily:
      // The wrapper keeps an unset family distinct from a plain text value, so the kind stays the
      // same whether or not it is set.
      return OptionalText{s.bold_family};
    case SettingField::FontItalicFamily:
      return OptionalText{s.italic_family};
    case SettingField::ScrollbackRows:
      return as_integer(s.scrollback_rows);
    case SettingField::KeepAgentPaneOnExit:
      return s.keep_agent_pane_on_exit;
    case SettingField::ClaudeFullscreen:
      return s.claude_fullscreen;
    case SettingField::CodexFullscreen:
      return s.codex_fullscreen;
    case SettingField::CodexCapacityRetry:
      return s.codex_auto_retry_capacity;
    case SettingField::LiveShareBrokerUrl:
      return OptionalText{s.broker_url};
    case SettingField::LiveShareAllowInsecureLoopback:
      return s.allow_insecure_loopback;
    case SettingField::RemoteStatusSecs:
      return as_integer(s.remote_status_secs);
    case SettingField::RemoteProbeTimeoutSecs:
      return as_integer(s.probe_timeout_secs);
    case SettingField::ShutdownTimeoutMs:
      return as_integer(s.shutdown_timeout_ms);
    case SettingField::PresentMode:
      return OptionalText{s.present_mode};
    case SettingField::GraphemeClusters:
      return s.grapheme_clusters;
  }
  // Reached only by a number outside the enum. With no default case, compilers can warn when a new
  // field is left out of the switch.
  return false;
}

}  // namespace velbrin::settings
