/*
 * Keeps the state of the launch options dialog and handles its messages. Opening builds a
 * LaunchOptionsDialog from the subject, the agent and the preset remembered for that row, and puts
 * it in agents.launch_options; closing empties that field. In between, each change message edits
 * the form through with_dialog, and the preset messages apply a stored preset or write one to the
 * launch config. The environment exists twice, as parsed choices and as editor text, and show_env
 * and edit_env carry changes from one to the other.
 */
#include "agents/launcher/launch_options.h"

#include <algorithm>

#include "agent_launch/env_lines.h"
#include "agents/codex/catalogue.h"
#include "agents/launcher/launch_with_options.h"
#include "agents/launcher/launches.h"
#include "agents/launcher/overlay.h"
#include "base/overloaded.h"
#include "stores/launch_keys.h"

namespace velbrin::agents {
namespace {

using ui_rules::LaunchOptionsForm;

stores::LaunchConfigStore config_store(const agent_state::AgentsState& agents) {
  return {agents.launch_config_store};
}

// The pointer leads into `presets` and is valid only until that vector changes or moves; null when
// no preset has the id.
const stores::LaunchPreset* find_preset(const std::vector<stores::LaunchPreset>& presets,
                                        const std::string& id) {
  const auto found = std::ranges::find(presets, id, &stores::LaunchPreset::id);
  return found == presets.end() ? nullptr : &*found;
}

// The preset remembered for the row; a project also tries the key of earlier versions.
const stores::LaunchPreset* remembered_preset(const stores::LaunchConfigFile& config,
                                              const agent_state::LaunchSubject& subject,
                                              stores::AgentKind agent) {
  // The current key wins, and the legacy one is tried only when it is absent. A folder has no
  // legacy key. A default whose preset no longer exists gives null, the same as no default.
  auto id = config.defaults.find(launch_row_key(subject, agent));
  if (id == config.defaults.end()) {
    if (const auto* project = std::get_if<agent_state::launch_subject::Project>(&subject))
      id = config.defaults.find(stores::legacy_project_launch_key(project->name, agent));
  }
  return id == config.defaults.end() ? nullptr : find_preset(config.presets, id->second);
}

// Replaces the whole editor content, so it has to run after anything that sets the environment
// choices other than the editor itself.
void show_env(agent_state::LaunchOptionsDialog& dialog) {
  dialog.env_editor = runtime::EditorContent{agent_launch::format_env_lines(dialog.form.choices.env), 0, 0};
}

void open_launch_options(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                         const runtime::WorkspaceState& workspace,
                         const catalog_state::ProjectCatalogState& catalog, const OpenLaunchOptions& open) {
  close_launcher_for_launch(agents, claims, workspace);
  agent_state::LaunchOptionsDialog dialog;
  dialog.subject = open.subject;
  if (const auto* folder = std::get_if<agent_state::launch_subject::Folder>(&open.subject)) {
    dialog.location = folder->location;
  } else {
    // A project that has left the catalog is treated as being on this machine.
    const auto project =
        catalog_project_by_id(catalog, std::get<agent_state::launch_subject::Project>(open.subject).id);
    dialog.location = project ? project->target : agent_state::AgentLocation{projects::target::Local{}};
  }
  // The agent is set before the preset lookup because it is part of the key under which the
  // default is remembered.
  dialog.form.choices.tool = agent_state::preset_agent(open.agent);
  stores::LaunchConfigFile config = stores::load_launch_config(config_store(agents));
  if (const stores::LaunchPreset* preset = remembered_preset(config, open.subject, dialog.form.choices.tool))
    ui_rules::apply_launch_preset(dialog.form, *preset);
  dialog.window = runtime::target_window_id(workspace).value_or(runtime::next_window_id());
  show_env(dialog);
  // Moved out only now, since the remembered preset above is a pointer into this vector.
  dialog.presets = std::move(config.presets);
  // Another machine's Codex may know other models: its menus keep the current names.
  if (std::holds_alternative<projects::target::Local>(dialog.location))
    dialog.codex_catalogue = local_codex_catalogue();
  // The dialog is filled as a local and stored last, replacing one that was already open together
  // with its unsaved changes.
  agents.launch_options = std::move(dialog);
}

// From the presets the dialog holds: they are the file's as last read or written.
void choose_preset(agent_state::LaunchOptionsDialog& dialog, const std::optional<std::string>& id) {
  // Choosing the temporary entry only drops the link to the preset; the choices it brought stay in
  // the form. An id that is not in the list changes nothing.
  if (!id) {
    dialog.form.preset_id.reset();
  } else if (const stores::LaunchPreset* preset = find_preset(dialog.presets, *id)) {
    ui_rules::apply_launch_preset(dialog.form, *preset);
    show_env(dialog);
  }
}

// A new preset (`as_new`) or the applied one rewritten; the list becomes the file as saved.
void save_preset(agent_state::AgentsState& agents, agent_state::LaunchOptionsDialog& dialog, bool as_new) {
  // Rewriting needs an applied preset, so without one nothing is written. Saving as new always
  // takes a fresh id, even when a preset is applied.
  if (!as_new && !dialog.form.preset_id) return;
  std::string id = as_new ? ui_rules::new_launch_preset_id(unix_time_ms(), agents.launch_preset_counter)
                          : *dialog.form.preset_id;
  stores::LaunchPreset preset =
      ui_rules::preset_from_form(dialog.form, id, ui_rules::launch_preset_name(dialog.form));
  // The callback moves the preset out, so it can deliver it only once. Taking the returned presets
  // also brings in whatever else the file held by then.
  dialog.presets = stores::update_launch_config(config_store(agents), [&](stores::LaunchConfigFile& file) {
                     stores::put_launch_preset(file, std::move(preset));
                   }).presets;
  // The form now stands for the saved preset: a later update rewrites this same id, and nothing
  // counts as modified until the next change.
  dialog.form.preset_id = std::move(id);
  dialog.form.modified = false;
}

void edit_env(agent_state::LaunchOptionsDialog& dialog, runtime::TextEditorAction action) {
  runtime::apply_text_editor_action(dialog.env_editor, std::move(action));
  // The whole text is parsed again after each action, but the result is not written back to the
  // editor, so a half-typed line stays as it was typed.
  dialog.form.choices.env = agent_launch::parse_env_lines(dialog.env_editor.text);
  dialog.form.modified = true;
}

// The changes that need an open dialog; without one they change nothing.
template <class Change>
runtime::Task with_dialog(agent_state::AgentsState& agents, Change change) {
  // The lambda gets a reference into agents.launch_options, so a change must not close or replace
  // the dialog while it runs. The returned task is empty.
  if (agents.launch_options) change(*agents.launch_options);
  return {};
}

}  // namespace

runtime::Task update_launch_options(const LaunchSlices& slices,
                                    runtime::FamilyMessage<LaunchOptionsMessages>& message,
                                    const panes::WindowContentView& content) {
  agent_state::AgentsState& agents = slices.agents;
  // Handlers receive the message by reference and move its contents out, so it must not be read
  // again after the visit.
  return message.visit(Overloaded{
      [&](OpenLaunchOptions& open) {
        open_launch_options(agents, slices.claims, slices.workspace, slices.catalog, open);
        return runtime::Task{};
      },
      [&](CloseLaunchOptions&) {
        agents.launch_options.reset();
        return runtime::Task{};
      },
      [&](LaunchWithOptions&) { return launch_with_options(slices, content); },
      [&](LaunchOptionsModelChanged& changed) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          // The effort is left as it is when the model changes; launch_effort_row marks it if
          // Codex does not list it for the new model.
          dialog.form.choices.model = std::move(changed.model);
          dialog.form.modified = true;
        });
      },
      [&](LaunchOptionsPermissionChanged& changed) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          dialog.form.choices.permission = agent_state::launch_permission_of(changed.permission);
          dialog.form.modified = true;
        });
      },
      [&](LaunchOptionsEffortChanged& changed) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          dialog.form.choices.effort = agent_state::launch_effort_of(std::move(changed.effort));
          dialog.form.modified = true;
        });
      },
      [&](LaunchOptionsProviderChanged& changed) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          // The chosen model is kept too, even if the new provider does not offer it; the model
          // list then shows nothing selected or, on Codex's own menu, an unknown entry.
          dialog.form.choices.provider_id = std::move(changed.provider_id);
          dialog.form.modified = true;
        });
      },
      [&](LaunchOptionsPresetChosen& chosen) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          choose_preset(dialog, chosen.preset_id);
        });
      },
      [&](LaunchOptionsRememberToggled& toggled) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          // Neither this nor the name sets `modified`, which follows the launch choices only.
          dialog.form.remember_default = toggled.remember;
        });
      },
      [&](LaunchOptionsPresetNameChanged& changed) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          dialog.form.name = std::move(changed.text);
        });
      },
      [&](SaveLaunchOptionsAsPreset&) {
        return with_dialog(
            agents, [&](agent_state::LaunchOptionsDialog& dialog) { save_preset(agents, dialog, true); });
      },
      [&](UpdateLaunchPreset&) {
        return with_dialog(
            agents, [&](agent_state::LaunchOptionsDialog& dialog) { save_preset(agents, dialog, false); });
      },
      [&](LaunchOptionsEnvEdited& edited) {
        return with_dialog(agents, [&](agent_state::LaunchOptionsDialog& dialog) {
          edit_env(dialog, std::move(edited.action));
        });
      },
  });
}

}  // namespace velbrin::agents
