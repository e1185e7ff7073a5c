#pragma once

// The open settings editor: a working copy of config.toml's settings, the values it was opened
// with, typed numbers not yet applied, and what its pickers and shortcut list show.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ids.h"
#include "settings/settings.h"
#include "settings_dialog/launch_presets_state.h"
#include "theme/tokens.h"
#include "ui_rules/font_family.h"

namespace velbrin::settings_dialog {

// The section that shows the program's version and update state.
inline constexpr std::uint8_t kSettingsAboutSection = 7;
// Stands for every field where pending texts are committed.
inline constexpr std::uint8_t kEverySettingField = 255;

// One offered theme: its id and its colours, for the picker's preview.
struct SettingsTheme {
  std::string id;
  theme::ThemeTokens tokens;
};

struct SettingsEditor {
  std::string search_text;
  std::vector<SettingsTheme> themes;
  std::optional<std::vector<ui_rules::FontFamily>> font_families;  // none until the listing arrives
  // Family name → the installed family the terminal draws with in its place (from the listing).
  std::map<std::string, std::string> font_stand_ins;
  std::optional<std::string> fallback_input;
  std::optional<std::string> shortcut_notice;
  std::map<settings::SettingField, std::string> pending_texts;
  // A free-text field's text as typed, beside the text of the value it was saved as: the field
  // shows what was typed while the value is still that one, so a value saved in another spelling
  // (an address given its "/") does not replace the text under the user's next key.
  struct TypedText {
    std::string typed;
    std::string saved;
  };
  std::map<settings::SettingField, TypedText> typed_texts;
  // What the family pickers offer, and what was typed into them to narrow that, by their field.
  std::map<settings::SettingField, std::vector<std::string>> font_choices;
  std::map<settings::SettingField, std::string> font_queries;
  // The family the open primary list points at; the sample shows it in place of the saved one.
  std::optional<std::string> hovered_font;
  // Action name → chord text ("" for a disabled action).
  std::map<std::string, std::string> key_names;
  std::optional<std::string_view> capturing_action;
  bool show_all_fonts = false;
  std::uint8_t section = 0;
  settings::Settings working;
  settings::Settings opening;
  // Fields changed from their opening value that apply only at the next start.
  std::set<settings::SettingField> restart_pending;
  // The last change config.toml did not take, why, and whether it holds for this run.
  std::optional<std::string> save_failure;
  // Shown in place of the section's cards while present.
  std::optional<LaunchPresetsEditor> presets_editor;
  runtime::WindowId window;
};

}  // namespace velbrin::settings_dialog
