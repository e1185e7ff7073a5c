#pragma once

// The flat settings record of config.toml, its field ids and the value form through which the
// settings editor reads and writes one field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbrin::settings {

enum class InterfaceLanguage : std::uint8_t { English = 0, Chinese = 1 };

// "en" or "zh-CN".
std::string_view language_code(InterfaceLanguage language);

// Trims Unicode white space, then: "en", "en-US", "english" → English; "zh-CN", "zh_CN",
// "zh-Hans", "chinese" → Chinese (case-sensitive); anything else → none.
std::optional<InterfaceLanguage> parse_language(std::string_view text);

enum class SettingField : std::uint8_t {
  Language = 0,
  Theme = 1,
  ZoomLevel = 2,
  ConfirmOnClose = 3,
  AutomaticUpdates = 4,
  FontFamily = 5,
  FontSize = 6,
  FontFallback = 7,
  FontBoldFamily = 8,
  FontItalicFamily = 9,
  ScrollbackRows = 10,
  KeepAgentPaneOnExit = 11,
  ClaudeFullscreen = 12,
  CodexFullscreen = 13,
  CodexCapacityRetry = 14,
  LiveShareBrokerUrl = 15,
  LiveShareAllowInsecureLoopback = 16,
  RemoteStatusSecs = 17,
  RemoteProbeTimeoutSecs = 18,
  ShutdownTimeoutMs = 19,
  PresentMode = 20,
  GraphemeClusters = 21,
};

inline constexpr std::size_t kSettingFieldCount = 22;

// The field's name as diagnostics print it ("FontSize").
std::string_view setting_field_name(SettingField field);

// The built-in relay endpoint offered by the live share dialogs and the default broker.
inline constexpr std::string_view kDefaultBrokerUrl = VELBRIN_DEFAULT_BROKER_URL;

struct Settings {
  InterfaceLanguage language = InterfaceLanguage::English;
  std::string theme = "dark_plus";
  float zoom_level = 0.0f;
  bool confirm_on_close = false;
  bool automatic_updates = true;
  std::string font_family = "Consolas";
  float font_size = 14.0f;
  std::vector<std::string> font_fallback = {"Symbols Nerd Font Mono", "Microsoft YaHei", "Segoe UI Symbol",
                                            "Segoe UI Emoji"};
  std::optional<std::string> bold_family;
  std::optional<std::string> italic_family;
  std::uint64_t scrollback_rows = 50000;
  bool keep_agent_pane_on_exit = true;
  bool claude_fullscreen = false;
  bool codex_fullscreen = false;
  bool codex_auto_retry_capacity = true;
  std::optional<std::string> broker_url = std::string(kDefaultBrokerUrl);
  bool allow_insecure_loopback = false;
  std::uint64_t remote_status_secs = 4;
  std::uint64_t probe_timeout_secs = 20;
  std::uint64_t shutdown_timeout_ms = 2000;
  std::optional<std::string> present_mode;
  // New terminals start in mode 2027 (grapheme cluster widths).
  bool grapheme_clusters = false;

  friend bool operator==(const Settings&, const Settings&) = default;
};

Settings default_settings();

// One field's value as the settings editor exchanges it, in this variant order:
// Bool, Integer, Float, Text, OptionalText, TextList.
struct OptionalText {
  std::optional<std::string> value;
  friend bool operator==(const OptionalText&, const OptionalText&) = default;
};
struct TextList {
  std::vector<std::string> items;
  friend bool operator==(const TextList&, const TextList&) = default;
};
using SettingValue = std::variant<bool, std::int64_t, double, std::string, OptionalText, TextList>;

// A copy of one field of the record.
SettingValue setting_value(const Settings& settings, SettingField field);

}  // namespace velbrin::settings
