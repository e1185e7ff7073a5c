/*
 * Turns the open launch options dialog into a running agent. The form becomes a preset, the preset
 * becomes arguments and environment entries, and the subject decides whether the project or the
 * folder launch receives them. Storing the row's default comes last and does not depend on whether
 * the agent started.
 */
#include "agents/launcher/launch_with_options.h"

#include "agent_launch/preset_launch.h"
#include "agents/launcher/launches.h"
#include "base/overloaded.h"
#include "stores/launch_keys.h"

namespace velbrin::agents {

// The agent is part of the key, so one row can remember a different preset for each agent.
std::string launch_row_key(const agent_state::LaunchSubject& subject, stores::AgentKind agent) {
  if (const auto* folder = std::get_if<agent_state::launch_subject::Folder>(&subject))
    return stores::folder_launch_key(folder->location, folder->path, agent);
  return stores::project_launch_key(std::get<agent_state::launch_subject::Project>(subject).id, agent);
}

runtime::Task launch_with_options(const LaunchSlices& slices, const panes::WindowContentView& content) {
  agent_state::AgentsState& agents = slices.agents;
  if (!agents.launch_options) return {};
  const agent_state::LaunchOptionsDialog dialog = std::move(*agents.launch_options);
  // Moving out of an optional leaves it engaged, so the reset is what really closes the dialog.
  // The steps below work on the local copy.
  agents.launch_options.reset();
  const ui_rules::LaunchOptionsForm& form = dialog.form;
  const stores::LaunchConfigStore store{agents.launch_config_store};

  // Temporary options get a new id too, since the preset needs one for the launch and may be
  // stored under it below.
  const std::string id = form.preset_id
                             ? *form.preset_id
                             : ui_rules::new_launch_preset_id(unix_time_ms(), agents.launch_preset_counter);
  const stores::LaunchPreset preset =
      ui_rules::preset_from_form(form, id, ui_rules::launch_preset_name(form));

  // The options reach the agent as separate arguments and environment entries, never as shell text.
  agent_launch::LaunchSpec spec = agent_launch::provider_launch_spec(
      preset, form.choices.tool, dialog.location, slices.model_providers.providers.providers,
      slices.secrets.secret_store.get());
  const std::optional<agent_state::LaunchOptions> options =
      agent_state::LaunchOptions{std::move(spec.args), std::move(spec.env)};
  const session::AgentKind agent = agent_state::launch_agent(form.choices.tool);
  runtime::Task task = std::visit(
      Overloaded{
          [&](const agent_state::launch_subject::Folder& folder) {
            return launch_in_folder(slices, content, folder.path, folder.location, agent, options);
          },
          [&](const agent_state::launch_subject::Project& project) {
            return launch_in_catalog_project(slices, content, project.id, agent, options, project.name);
          },
      },
      dialog.subject);

  // Temporary options are kept as a new preset, in the same write that makes it the default.
  if (form.remember_default) {
    stores::update_launch_config(store, [&](stores::LaunchConfigFile& file) {
      // A form based on a stored preset writes just the default, which points to that preset's id.
      if (!form.preset_id) stores::put_launch_preset(file, preset);
      file.defaults[launch_row_key(dialog.subject, form.choices.tool)] = id;
    });
  }
  return task;
}

}  // namespace velbrin::agents
