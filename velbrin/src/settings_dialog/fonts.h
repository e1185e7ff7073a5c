#pragma once

// The settings editor's font rules: the installed family list with the built-in families added,
// the family pickers' rebuild, and the fallback list edits.

#include <cstdint>
#include <string>
#include <vector>

#include "settings_dialog/editor_state.h"

namespace velbrin::settings_dialog {

// Appends "JetBrains Mono" and "Symbols Nerd Font Mono" (monospace) unless listed under any
// ASCII case, then sorts stably by the lower-cased name.
std::vector<ui_rules::FontFamily> ensure_builtin_font_families(std::vector<ui_rules::FontFamily> families);

// Rebuilds the pickers of the primary, bold and italic families from the working copy, and the
// fallback list's (every family); what was typed into the old ones is dropped.
void refresh_font_choices(SettingsEditor& editor);

// A copy with the family appended unless an equal entry is there already.
std::vector<std::string> font_list_with(const std::vector<std::string>& list, const std::string& family);
// A copy without the entry at `index`; unchanged past the end.
std::vector<std::string> font_list_without(const std::vector<std::string>& list, std::uint64_t index);

}  // namespace velbrin::settings_dialog
