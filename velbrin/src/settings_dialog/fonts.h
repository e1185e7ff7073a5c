#pragma once

// The settings editor's font rules: the installed family list with the built-in families added,
// what each family picker offers, and the fallback list edits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings_dialog/editor_state.h"

namespace velbrin::handlers {

// Appends "JetBrains Mono" and "Symbols Nerd Font Mono" (monospace) unless listed under any
// ASCII case, then sorts stably by the lower-cased name.
std::vector<app::FontFamily> ensure_builtin_font_families(std::vector<app::FontFamily> families);

// The labels of one family picker: the synthesized default first when `offer_default`, then the
// families (monospace ones only unless `show_all`, the current one always), and a current family
// that is not installed right after the default (or first).
std::vector<std::string> font_family_choices(std::span<const app::FontFamily> families, bool show_all,
                                             const std::optional<std::string>& current, bool offer_default);

// Rebuilds the pickers of the primary, bold and italic families from the working copy, and the
// fallback list's (every family).
void refresh_font_choices(app::SettingsEditor& editor);

// A copy with the family appended unless an equal entry is there already.
std::vector<std::string> font_list_with(const std::vector<std::string>& list, const std::string& family);
// A copy without the entry at `index`; unchanged past the end.
std::vector<std::string> font_list_without(const std::vector<std::string>& list, std::uint64_t index);

}  // namespace velbrin::handlers
