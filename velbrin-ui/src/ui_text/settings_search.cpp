/*
 * Adds matches on the translated texts to the English row filter while the interface is in
 * Chinese. The filter's result stays in front, and a walk over the schema appends the rows it
 * lacks. A match on a section or group title takes in the rows beneath it.
 */
#include "ui_text/settings_search.h"

#include <algorithm>
#include <string>

#include "base/unicode_text.h"
#include "projects/text_rules.h"
#include "ui_text/interface_language.h"

namespace velbrin::ui_text {

std::vector<settings::SettingField> settings_search(const settings::SettingsSchema& schema,
                                                    std::string_view search) {
  std::vector<settings::SettingField> fields = settings::filter_settings_rows(schema, search);
  const std::string query = projects::lowercase(trim_unicode_white_space(search));
  // An empty query has to leave here, because it is found in every text and would append all
  // remaining rows.
  if (active_interface_language() != settings::InterfaceLanguage::Chinese || query.empty()) return fields;
  const auto shown_holds = [&](std::string_view english) {
    return projects::lowercase(fixed_text(english)).find(query) != std::string::npos;
  };
  for (const settings::SettingsSection& section : schema) {
    const bool section_matches = shown_holds(section.title);
    for (const settings::SettingsGroup& group : section.groups) {
      const auto* rows = std::get_if<std::vector<settings::SettingsRow>>(&group.body);
      if (!rows) continue;
      const bool group_matches = section_matches || shown_holds(group.title);
      for (const settings::SettingsRow& row : *rows) {
        // Keeps a field that is already listed from appearing twice.
        if (std::ranges::find(fields, row.field) != fields.end()) continue;
        if (group_matches || shown_holds(row.label) || shown_holds(row.help)) fields.push_back(row.field);
      }
    }
  }
  return fields;
}

}  // namespace velbrin::ui_text
