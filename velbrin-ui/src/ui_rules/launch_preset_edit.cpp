/*
 * Checks, carries over and proposes values for the launch presets editor. Saving a name and
 * proposing one go through the same name_taken test, so a proposed name does not clash with a
 * listed preset by that test.
 */
#include "ui_rules/launch_preset_edit.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "textutil/utf32.h"
#include "ui_rules/launch_options_form.h"
#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

bool name_taken(std::string_view name, const std::vector<stores::LaunchPreset>& presets,
                std::string_view own_id) {
  const std::string wanted = textutil::ascii_lower(name);
  return std::ranges::any_of(presets, [&](const stores::LaunchPreset& preset) {
    // Only the stored name is trimmed here, so callers pass `name` without outer white space; a
    // stored " Fast " then blocks "fast". Skipping `own_id` lets a preset keep its own name when
    // it is saved again.
    return preset.id != own_id && textutil::ascii_lower(trim_unicode_white_space(preset.name)) == wanted;
  });
}

}  // namespace

expected<std::string, std::string> checked_launch_preset_name(
    std::string_view typed, const std::vector<stores::LaunchPreset>& presets, std::string_view own_id) {
  const std::string_view name = trim_unicode_white_space(typed);
  if (name.empty()) return tl::unexpected(ui_text::fixed_text("A preset needs a name."));
  if (name_taken(name, presets, own_id))
    return tl::unexpected(ui_text::fixed_text("Another preset already has this name."));
  return std::string(name);
}

LaunchFormChoices choices_for_agent(LaunchFormChoices choices, stores::AgentKind agent) {
  // Picking the same agent again must not lose its model, permission and effort.
  if (choices.tool == agent) return choices;
  choices.tool = agent;
  choices.model.reset();
  choices.permission.reset();
  choices.effort.reset();
  return choices;
}

std::string fresh_launch_preset_name(stores::AgentKind agent,
                                     const std::vector<stores::LaunchPreset>& presets) {
  LaunchOptionsForm form;
  form.choices.tool = agent;
  const std::string base = launch_preset_name(form);
  std::string name = base;
  // Each n gives a new name and the list is finite, so the loop ends: with the base name and the
  // one ending in " 2" taken, the result ends in " 3".
  for (int n = 2; name_taken(name, presets, {}); ++n) name = base + " " + std::to_string(n);
  return name;
}

}  // namespace velbrin::ui_rules
