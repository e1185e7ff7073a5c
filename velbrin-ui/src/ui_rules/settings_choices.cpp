/*
 * Builds the label lists of the font pickers, turns a chosen label back into a setting value, and
 * makes a launch preset from the form's choices. The default entry is a label like the others, so
 * one helper recognises it both when lists are built and when a choice is read.
 */
#include "ui_rules/settings_choices.h"

#include <algorithm>

#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

bool is_synthesized_default_choice(std::string_view label) {
  // The untranslated label counts as well, so a choice made under another interface language than
  // the active one is still recognised if it was in English.
  return label == kSynthesizedDefaultChoice || label == ui_text::fixed_text(kSynthesizedDefaultChoice);
}

std::vector<std::string> font_family_choices(std::span<const FontFamily> families, bool show_all,
                                             const std::optional<std::string>& current, bool with_default) {
  std::vector<std::string> labels;
  if (with_default) labels.push_back(ui_text::fixed_text(kSynthesizedDefaultChoice));
  std::optional<std::string> chosen = current;
  // Without this, an empty name or the default's label would be listed below as if it were a font
  // family.
  if (chosen && (chosen->empty() || is_synthesized_default_choice(*chosen))) chosen.reset();
  for (const FontFamily& family : families) {
    if (show_all || family.monospace || family.name == chosen) labels.push_back(family.name);
  }
  // A chosen family missing from the list is put in so the picker can still show it; with the
  // default at index 0 it goes to index 1, otherwise to the front.
  if (chosen && std::ranges::find(labels, *chosen) == labels.end())
    labels.insert(labels.begin() + (with_default ? 1 : 0), *chosen);
  return labels;
}

}  // namespace

settings::SettingValue ssh_host_choice_value(const std::string& label, bool offers_default) {
  // A list without the default gives plain text, so even a label that reads like the default is
  // kept as it is.
  if (!offers_default) return label;
  return is_synthesized_default_choice(label) ? settings::OptionalText{} : settings::OptionalText{label};
}

void refresh_settings_choices(FontChoices& choices, const SettingsChoiceSources& sources) {
  using settings::SettingField;
  choices.clear();
  choices[SettingField::FontFamily] =
      font_family_choices(sources.families, sources.show_all, sources.family, false);
  choices[SettingField::FontBoldFamily] =
      font_family_choices(sources.families, sources.show_all, sources.bold_family, true);
  choices[SettingField::FontItalicFamily] =
      font_family_choices(sources.families, sources.show_all, sources.italic_family, true);
  // Passing true for show_all makes this list ignore the switch, and with no current family
  // nothing is added beyond the installed ones.
  choices[SettingField::FontFallback] = font_family_choices(sources.families, true, std::nullopt, false);
}

stores::LaunchPreset preset_from_launch_options(std::string id, std::string name,
                                                const LaunchFormChoices& form) {
  return {.id = std::move(id),
          .name = std::move(name),
          .tool = form.tool,
          .model = form.model,
          .permission = form.permission,
          .effort = form.effort,
          .provider_id = form.provider_id,
          .env = form.env};
}

}  // namespace velbrin::ui_rules
