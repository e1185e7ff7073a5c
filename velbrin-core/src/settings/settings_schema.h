#pragma once

// The static table behind the settings page: sections, groups and one row per setting with its
// label, help text, editing kind, config.toml key path and whether a change needs a restart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/settings.h"

namespace velbrin::settings {

struct SettingChoice {
  std::string value;
  std::string label;
  friend bool operator==(const SettingChoice&, const SettingChoice&) = default;
};

struct ToggleKind {
  friend bool operator==(const ToggleKind&, const ToggleKind&) = default;
};
struct NumberKind {
  bool fractional = false;
  double min = 0;
  double max = 0;
  double step = 1;
  friend bool operator==(const NumberKind&, const NumberKind&) = default;
};
struct FreeTextKind {
  friend bool operator==(const FreeTextKind&, const FreeTextKind&) = default;
};
struct ChoiceKind {
  std::vector<SettingChoice> choices;
  friend bool operator==(const ChoiceKind&, const ChoiceKind&) = default;
};
struct ThemePickerKind {
  friend bool operator==(const ThemePickerKind&, const ThemePickerKind&) = default;
};
struct FontPickerKind {
  bool optional = false;
  friend bool operator==(const FontPickerKind&, const FontPickerKind&) = default;
};
struct FontListKind {
  friend bool operator==(const FontListKind&, const FontListKind&) = default;
};
using SettingKind = std::variant<ToggleKind, NumberKind, FreeTextKind, ChoiceKind, ThemePickerKind,
                                 FontPickerKind, FontListKind>;

struct SettingsRow {
  SettingKind kind;
  std::string_view label;
  std::string_view help;
  std::vector<std::string_view> key_path;  // "theme", or table and key
  SettingField field;
  bool restart_required = false;
};

enum class CollectionPanel : std::uint8_t { Providers = 0, LaunchPresets = 1 };
enum class PagePanel : std::uint8_t { Shortcuts = 0, About = 1 };

struct SettingsGroup {
  std::variant<std::vector<SettingsRow>, CollectionPanel, PagePanel> body;
  std::string_view title;
};

struct SettingsSection {
  std::vector<SettingsGroup> groups;
  std::string_view title;
  std::uint8_t id = 0;
};

using SettingsSchema = std::vector<SettingsSection>;

// The present-mode description names our GPU layer.
inline constexpr std::string_view kPresentModeHelp =
    "OpenGL surface present mode. Auto lets the backend choose.";

SettingsSchema settings_schema();
std::vector<SettingChoice> present_mode_choices();

// The 21 rows in table order, panels skipped.
std::vector<SettingsRow> settings_schema_rows();

// The first row of a field (the table gives each field exactly one).
std::optional<SettingsRow> settings_row(SettingField field);

}  // namespace velbrin::settings
