/*
 * Copies saved presets into the launch dialog's form and makes a preset from the form again, with
 * the names, ids and labels that go with it. launch_preset_name and new_launch_preset_id can
 * supply the name and id that preset_from_form takes from its caller.
 */
#include "ui_rules/launch_options_form.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "project_view/agent_kind.h"
#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {

// The form's agent is not set here, so the preset has to be one of that agent's, as those from
// presets_for_agent are; otherwise the form would pair one agent with another's model.
void apply_launch_preset(LaunchOptionsForm& form, const stores::LaunchPreset& preset) {
  form.preset_id = preset.id;
  form.choices.model = preset.model;
  form.choices.provider_id = preset.provider_id;
  form.choices.permission = preset.permission;
  form.choices.effort = preset.effort;
  form.choices.env = preset.env;
  form.modified = false;
}

std::vector<const stores::LaunchPreset*> presets_for_agent(const std::vector<stores::LaunchPreset>& presets,
                                                           stores::AgentKind agent) {
  // These point into `presets` and hold only while that vector lives and its elements stay in
  // place.
  std::vector<const stores::LaunchPreset*> found;
  for (const stores::LaunchPreset& preset : presets)
    if (preset.tool == agent) found.push_back(&preset);
  return found;
}

std::string launch_location_label(const projects::ProjectTarget& target) {
  if (const auto* wsl = std::get_if<projects::target::Wsl>(&target)) return "WSL (" + wsl->distro + ")";
  if (const auto* ssh = std::get_if<projects::target::Ssh>(&target))
    return trim_unicode_white_space(ssh->user).empty() ? ssh->host : ssh->user + "@" + ssh->host;
  return ui_text::fixed_text("Local");
}

std::string_view launch_agent_name(stores::AgentKind agent) {
  switch (agent) {
    case stores::AgentKind::Codex:
      return project_view::agent_display_name(project_view::AgentKind::Codex);
    case stores::AgentKind::OpenCode:
      return project_view::agent_display_name(project_view::AgentKind::OpenCode);
    case stores::AgentKind::Claude:
      // Claude leaves the switch to share the last return, which also answers for a value outside
      // the enumerators.
      break;
  }
  return project_view::agent_display_name(project_view::AgentKind::ClaudeCode);
}

std::string launch_preset_name(const LaunchOptionsForm& form) {
  const std::string_view typed = trim_unicode_white_space(form.name);
  if (!typed.empty()) return std::string(typed);
  return std::string(launch_agent_name(form.choices.tool)) + " \u00b7 " +
         form.choices.model.value_or("default");
}

std::string new_launch_preset_id(std::int64_t now_ms, std::uint64_t& counter) {
  // A negative time counts as 0: now_ms -5 with counter 7 gives "p-0-7" and leaves the counter at
  // 8. Ids differ within a millisecond only if the caller keeps using the same counter.
  return "p-" + std::to_string(std::max<std::int64_t>(now_ms, 0)) + "-" + std::to_string(counter++);
}

stores::LaunchPreset preset_from_form(const LaunchOptionsForm& form, std::string id, std::string name) {
  // Only the choices are read from the form; its name input is not, so the caller passes the final
  // name.
  return preset_from_launch_options(std::move(id), std::move(name), form.choices);
}

}  // namespace velbrin::ui_rules
