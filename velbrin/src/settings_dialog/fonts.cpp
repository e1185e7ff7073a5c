#include "settings_dialog/fonts.h"

#include <algorithm>

#include "ui_rules/settings_choices.h"
#include "ui_text/interface_language.h"

namespace velbrin::handlers {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return out;
}

bool is_default_label(const std::string& text) {
  return text == ui_rules::kSynthesizedDefaultChoice ||
         text == ui_text::fixed_text(ui_rules::kSynthesizedDefaultChoice);
}

}  // namespace

std::vector<app::FontFamily> ensure_builtin_font_families(std::vector<app::FontFamily> families) {
  for (const char* builtin : {"JetBrains Mono", "Symbols Nerd Font Mono"}) {
    const std::string wanted = ascii_lower(builtin);
    const bool listed = std::ranges::any_of(
        families, [&](const app::FontFamily& f) { return ascii_lower(f.name) == wanted; });
    if (!listed) families.push_back({builtin, true});
  }
  std::ranges::stable_sort(families, {}, [](const app::FontFamily& f) { return ascii_lower(f.name); });
  return families;
}

std::vector<std::string> font_family_choices(std::span<const app::FontFamily> families, bool show_all,
                                             const std::optional<std::string>& current, bool offer_default) {
  std::vector<std::string> labels;
  if (offer_default) labels.push_back(ui_text::fixed_text(ui_rules::kSynthesizedDefaultChoice));
  std::optional<std::string> chosen = current;
  if (chosen && (chosen->empty() || is_default_label(*chosen))) chosen.reset();
  for (const app::FontFamily& family : families) {
    if (show_all || family.monospace || family.name == chosen) labels.push_back(family.name);
  }
  if (chosen && std::ranges::find(labels, *chosen) == labels.end())
    labels.insert(labels.begin() + (offer_default ? 1 : 0), *chosen);
  return labels;
}

void refresh_font_choices(app::SettingsEditor& editor) {
  using settings::SettingField;
  // The lists are new: what was typed to narrow the old ones goes with them.
  editor.font_choices.clear();
  editor.font_queries.clear();
  editor.fallback_input.reset();
  const std::span<const app::FontFamily> families =
      editor.font_families ? std::span<const app::FontFamily>(*editor.font_families)
                           : std::span<const app::FontFamily>{};
  const settings::Settings& working = editor.working;
  editor.font_choices[SettingField::FontFamily] =
      font_family_choices(families, editor.show_all_fonts, working.font_family, false);
  editor.font_choices[SettingField::FontBoldFamily] =
      font_family_choices(families, editor.show_all_fonts, working.bold_family, true);
  editor.font_choices[SettingField::FontItalicFamily] =
      font_family_choices(families, editor.show_all_fonts, working.italic_family, true);
  // The fallback list offers every family, whatever the show-all switch says.
  editor.font_choices[SettingField::FontFallback] = font_family_choices(families, true, std::nullopt, false);
}

std::vector<std::string> font_list_with(const std::vector<std::string>& list, const std::string& family) {
  std::vector<std::string> out = list;
  if (std::ranges::find(out, family) == out.end()) out.push_back(family);
  return out;
}

std::vector<std::string> font_list_without(const std::vector<std::string>& list, std::uint64_t index) {
  std::vector<std::string> out = list;
  if (index < out.size()) out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
  return out;
}

}  // namespace velbrin::handlers
