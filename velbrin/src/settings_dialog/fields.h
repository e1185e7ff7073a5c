#pragma once

// Edits of single settings fields: a value is validated into the editor's working copy, written
// to config.toml key by key, and then either applied to the running program or marked as taking
// effect at the next start. Typed numbers wait as pending texts until they are committed, and so
// does typed text that is not yet a value its field takes.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "panes/pane_grids.h"
#include "settings/setting_edit.h"
#include "settings/settings.h"
#include "settings_dialog/slices.h"

namespace velbrin::settings_dialog {

struct SettingsFiles {
  std::optional<std::filesystem::path> config_toml;  // none: nothing is written
  std::optional<std::filesystem::path> config_dir;   // where themes/ lives
};

// A value the field does not take, or one equal to the working copy's, changes nothing; the
// outcome says whether the field took it.
settings::ApplyOutcome write_setting_field(const SettingsSlices& slices,
                                           const panes::WindowContentView& content,
                                           settings::SettingField field, settings::SettingValue value,
                                           const SettingsFiles& files);

// Parses and applies the pending text of `field` (every field for kEverySettingField); texts
// that are no number within the field's range are dropped.
void commit_pending_setting_texts(const SettingsSlices& slices, const panes::WindowContentView& content,
                                  std::uint8_t field, const SettingsFiles& files);

// The field of a message byte; none past the last field.
std::optional<settings::SettingField> setting_field_of(std::uint8_t byte);

}  // namespace velbrin::settings_dialog
