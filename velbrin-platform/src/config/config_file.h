#pragma once

// config.toml: the settings record read with defaults and clamps, and written back one key at a
// time with every other byte of the file kept; the `shortcuts` table; the active theme and the
// theme list.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "settings/settings.h"
#include "theme/tokens.h"
#include "toml_edit/toml_document.h"

namespace velbrin::config {

using OptionalPath = std::optional<std::filesystem::path>;

// config.toml in the configuration folder (created if missing); none without such a folder.
OptionalPath config_toml_path();

// Never fails: a missing, unreadable or invalid file, a value of the wrong type or out of range
// fall back to the defaults key by key.
settings::Settings load_settings(const OptionalPath& path);

struct LoadedSettings {
  settings::Settings settings;
  // Why a config.toml that is there gave only the defaults, as one line for the user (it is not
  // a readable regular file, not UTF-8 or not TOML); none when it was read or is missing.
  std::optional<std::string> problem;
};
// As load_settings, with the problem (also logged).
LoadedSettings read_settings(const OptionalPath& path);

// The same rules applied to a text already read.
settings::Settings settings_from_toml_text(std::string_view text);

// Writes one setting's key, keeping the rest of the file. A file that exists but is not valid
// UTF-8 TOML is refused (invalid_data) and left as it is. No path: nothing happens.
expected<void, IoError> save_setting(const OptionalPath& path, settings::SettingField field,
                                     const settings::SettingValue& value);

// The `shortcuts` table (a [shortcuts] table only, not an inline one): action name → chord text.
std::map<std::string, std::string> load_shortcut_overrides(const OptionalPath& path);

// Sets shortcuts.<action> to the chord text, or removes it when the chord is absent.
expected<void, IoError> save_shortcut(const OptionalPath& path, std::string_view action,
                                      const std::optional<std::string>& chord);

// Sets the key to the value in memory; an absent OptionalText removes it.
void set_toml_value(toml_edit::TomlDocument& document, const toml_edit::KeyPath& key_path,
                    const settings::SettingValue& value);

// The tokens of the theme named on the first line that starts with "theme = "; the default
// theme's when the file is not valid TOML, as every other setting then is.
theme::ThemeTokens load_active_theme();
theme::ThemeTokens load_active_theme_in(const OptionalPath& config_dir);

// The built-in theme ids, then the stems of themes/*.toml not already listed.
std::vector<std::string> list_themes();
std::vector<std::string> list_themes_in(const OptionalPath& config_dir);

}  // namespace velbrin::config
