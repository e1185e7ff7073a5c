#pragma once

// The settings editor as a modal dialog: a side column with the search field, the sections the
// search matches and the button that opens config.toml; beside it the shown section's cards.

#include <optional>
#include <string_view>
#include <vector>

#include "model_providers/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "self_update/state.h"
#include "settings/settings_schema.h"
#include "settings_dialog/state.h"

namespace velbrin::settings_dialog {

inline constexpr const char* kSettingsSearchId = "velbrin-settings-search";
inline constexpr const char* kSettingsCloseId = "velbrin-settings-close";
inline constexpr const char* kSettingsSaveFailureId = "velbrin-settings-save-failure";
inline constexpr const char* kSettingsSectionIdPrefix = "velbrin-settings-section-";

// The sections with something the search selects (a row, or their own or a card's title), in
// schema order; every section for an empty search.
std::vector<const settings::SettingsSection*> settings_sections_matching(
    const settings::SettingsSchema& schema, std::string_view search);

// Drawn in the editor's window only; none elsewhere or while the editor is closed.
std::optional<runtime::AppElement> settings_dialog_view(
    const SettingsDialogState& settings_dialog, const model_providers::ModelProvidersState& model_providers,
    const self_update::SelfUpdateState& self_update, const runtime::LookState& look,
    runtime::WindowId window);

}  // namespace velbrin::settings_dialog
