/*
 * Turns the editor's family list and working copy into the lists the font pickers show, and edits
 * family lists by value: the list helpers return a changed copy, so nothing takes effect until the
 * caller stores the result. The picker rebuild alone writes to the editor it is given.
 */
#include "settings_dialog/fonts.h"

#include <algorithm>

#include <span>

#include "textutil/utf32.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::settings_dialog {

std::vector<ui_rules::FontFamily> ensure_builtin_font_families(std::vector<ui_rules::FontFamily> families) {
  for (const char* builtin : {"JetBrains Mono", "Symbols Nerd Font Mono"}) {
    const std::string wanted = textutil::ascii_lower(builtin);
    // Both sides are lower-cased, so an installed "jetbrains mono" counts as listed and no second
    // entry is added.
    const bool listed = std::ranges::any_of(
        families, [&](const ui_rules::FontFamily& f) { return textutil::ascii_lower(f.name) == wanted; });
    if (!listed) families.push_back({builtin, true});
  }
  std::ranges::stable_sort(families, {},
                           [](const ui_rules::FontFamily& f) { return textutil::ascii_lower(f.name); });
  return families;
}

void refresh_font_choices(SettingsEditor& editor) {
  // The lists are new: what was typed to narrow the old ones goes with them.
  editor.font_queries.clear();
  editor.fallback_input.reset();
  const settings::Settings& working = editor.working;
  // While the family list is unset the rebuild still runs, with an empty span.
  ui_rules::refresh_settings_choices(
      editor.font_choices,
      {.families = editor.font_families ? std::span<const ui_rules::FontFamily>(*editor.font_families)
                                        : std::span<const ui_rules::FontFamily>{},
       .show_all = editor.show_all_fonts,
       .family = working.font_family,
       .bold_family = working.bold_family,
       .italic_family = working.italic_family});
}

std::vector<std::string> font_list_with(const std::vector<std::string>& list, const std::string& family) {
  std::vector<std::string> out = list;
  if (std::ranges::find(out, family) == out.end()) out.push_back(family);
  return out;
}

std::vector<std::string> font_list_without(const std::vector<std::string>& list, std::uint64_t index) {
  std::vector<std::string> out = list;
  // The bound is checked first because erasing at the end is undefined; with two entries, index 2
  // returns the copy unchanged.
  if (index < out.size()) out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
  return out;
}

}  // namespace velbrin::settings_dialog
