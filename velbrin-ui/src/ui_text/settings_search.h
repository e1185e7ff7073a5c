#pragma once

// The settings page's search: the English texts first, then, while the interface is in Chinese,
// the same texts as the page shows them, so a query in either language finds its rows.

#include <string_view>
#include <vector>

#include "settings/setting_edit.h"

namespace velbrin::ui_text {

// Schema order: the English matches, then the further rows the translated texts match.
std::vector<settings::SettingField> settings_search(const settings::SettingsSchema& schema,
                                                    std::string_view search);

}  // namespace velbrin::ui_text
