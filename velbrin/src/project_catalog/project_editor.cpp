/*
 * Runs the project editor from opening to the finished write, with the form in
 * catalog.project_dialogs.project_editor as its only working state. Opening fills the form and
 * keeps a catalogue snapshot in it; typing and browsing change it; saving or removing hands copies
 * to a background task along with that snapshot. Results return as messages and may arrive after
 * the editor has closed, so the functions that act on the form check that it still exists. Errors
 * go into the form when there is one to show them, otherwise into the status notice.
 */
#include "project_catalog/project_editor.h"

#include <algorithm>

#include "os/unique_id.h"
#include "project_catalog/catalog_commit.h"
#include "project_catalog/catalog_save_jobs.h"
#include "project_catalog/catalog_snapshot.h"
#include "project_catalog/messages.h"
#include "project_catalog/project_editor_view.h"
#include "project_catalog/project_folder_browse.h"
#include "runtime/generation_counter.h"
#include "runtime/status_notice.h"

namespace velbrin::project_catalog {
namespace {

// Returns a reference to the optional itself, so callers can test it, fill it or reset it in
// place. An empty optional means the editor is closed.
std::optional<projects::ProjectForm>& editor_of(catalog_state::ProjectCatalogState& catalog) {
  return catalog.project_dialogs.project_editor;
}

runtime::Task pick_local_folder(const runtime::WorkspaceState& workspace) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  // The system folder dialog needs a window to belong to; with none, no task is started and the
  // form is unchanged.
  if (!window) return {};
  return runtime::window_action_task(
      runtime::WindowAction{*window, runtime::PickFolder{}}, [](runtime::WindowReply reply) {
        // A reply of another kind gives a null pointer here and is reported as no folder, the same
        // as a picked reply without a path.
        const auto* picked = std::get_if<runtime::PickedFolder>(&reply);
        return runtime::AppMessage(ProjectFolderPicked{picked ? picked->path : std::nullopt});
      });
}

}  // namespace

runtime::Task open_project_editor(catalog_state::ProjectCatalogState& catalog,
                                  runtime::StatusNoticeState& notice,
                                  const std::optional<std::string>& project_id,
                                  const std::optional<projects::CatalogTarget>& target,
                                  const ConfigFolder& config_dir) {
  // These dialogs close first, so they are gone even if the editor then fails to open.
  catalog.project_dialogs.add_project_chooser.reset();
  catalog.project_dialogs.ssh_host_editor.reset();
  // A new browsing session: the SSH configuration is read again on its first
  // listing.
  catalog.project_dialogs.browse_ssh_config = std::make_shared<ssh_config::SshConfigReadOnce>();
  // Two kinds of trouble can come back. An error means there is no snapshot and the editor is not
  // opened; a problem inside a good snapshot still opens it and is shown in the form.
  runtime::Outcome<CatalogSnapshot> snapshot = read_catalog_snapshot(config_dir);
  if (!snapshot) {
    show_status_notice(notice, std::move(snapshot.error()));
    return {};
  }
  const auto& hosts = catalog.project_catalog.ssh_hosts;
  if (project_id) {
    const auto& projects = catalog.project_catalog.projects;
    const auto project = std::ranges::find(projects, *project_id, &projects::CatalogProject::id);
    // The row that asked may be out of date, so a project that has been removed since ends in a
    // notice. The iterator must not be read before this check.
    if (project == projects.end()) {
      show_status_notice(notice, "Project no longer exists");
      return {};
    }
    editor_of(catalog) = projects::project_form_for_project(*project, hosts, std::move(snapshot->loaded));
  } else {
    // Without a given target a new project is local. Its id is made now, before anything is saved,
    // so the form has one from the start.
    editor_of(catalog) =
        projects::new_project_form(target.value_or(projects::catalog_target::Local{}),
                                   os::unique_id("project"), hosts, std::move(snapshot->loaded));
  }
  // Set after the form is built, since assigning the form would overwrite it. Only
  // snapshot->loaded has been moved from, so the problem text is still whole.
  editor_of(catalog)->error = std::move(snapshot->problem);
  return runtime::action_task(runtime::FocusTextInput{std::string(kProjectNameInputId), ""});
}

void change_project_editor_text(catalog_state::ProjectCatalogState& catalog, std::string text,
                                bool directory) {
  auto& editor = editor_of(catalog);
  if (!editor) return;
  if (directory) {
    projects::set_project_form_directory(*editor, std::move(text));
  } else {
    projects::set_project_form_name(*editor, std::move(text));
  }
}

// Local targets use the system's folder dialog; other targets are listed by a background job and
// shown in the form. A target that can't be resolved puts its error in the form and starts
// nothing.
runtime::Task browse_project_folder(catalog_state::ProjectCatalogState& catalog,
                                    const runtime::WorkspaceState& workspace) {
  auto& editor = editor_of(catalog);
  if (!editor) return {};
  if (std::holds_alternative<projects::catalog_target::Local>(editor->target))
    return pick_local_folder(workspace);
  runtime::Outcome<FolderBrowseTarget> target =
      resolve_folder_browse_target(catalog.project_catalog.ssh_hosts, editor->target);
  if (!target) {
    editor->error = std::move(target.error());
    return {};
  }
  // One number goes to the form, the task and the job, so the listing that comes back can be tied
  // to this browse.
  const std::uint64_t request = runtime::next_generation(catalog.project_dialogs.folder_browse_requests);
  projects::begin_project_folder_browse(*editor, request);
  return project_folder_listing_task(
      request, [target = std::move(*target), directory = editor->directory, request,
                ssh_aliases = catalog.project_dialogs.browse_ssh_config] {
        return project_folder_listing_job(target, directory, request, *ssh_aliases);
      });
}

void take_picked_project_folder(catalog_state::ProjectCatalogState& catalog,
                                std::optional<std::string> folder) {
  if (auto& editor = editor_of(catalog); editor && folder)
    projects::set_project_form_directory(*editor, std::move(*folder));
}

void enter_project_subfolder(catalog_state::ProjectCatalogState& catalog, const std::string& name) {
  // Builds on the directory in the form, for example "/srv" and "app" give "/srv/app". Only the
  // form's text changes here; no listing is started.
  if (auto& editor = editor_of(catalog))
    projects::set_project_form_directory(*editor, projects::join_remote_path(editor->directory, name));
}

void leave_project_subfolder(catalog_state::ProjectCatalogState& catalog) {
  if (auto& editor = editor_of(catalog))
    projects::set_project_form_directory(*editor, projects::remote_parent_path(editor->directory));
}

// Repacks the message's result into the type the form code takes, passing an error on as its text.
// The values are moved, so listed is spent afterwards.
void apply_project_folder_result(catalog_state::ProjectCatalogState& catalog, ProjectFolderListed listed) {
  auto& editor = editor_of(catalog);
  if (!editor) return;
  expected<projects::ProjectFolderListingResult, std::string> result =
      listed.result
          ? expected<projects::ProjectFolderListingResult, std::string>(projects::ProjectFolderListingResult{
                std::move(listed.result->path), std::move(listed.result->names)})
          : fail(std::move(listed.result.error()));
  projects::apply_project_folder_listing(*editor, listed.request_id, std::move(result));
}

runtime::Task save_project(catalog_state::ProjectCatalogState& catalog, const ConfigFolder& config_dir) {
  auto& editor = editor_of(catalog);
  if (!editor) return {};
  // Checks the form against the current catalogue. A failure returns before saving is set, so the
  // form stays open for editing with the error shown.
  auto project = projects::validate_project_form(*editor, catalog.project_catalog);
  if (!project) {
    editor->error = std::move(project.error());
    return {};
  }
  editor->saving = true;
  projects::CatalogEdit edit =
      editor->is_edit ? projects::CatalogEdit{projects::catalog_edit::UpdateProject{std::move(*project)}}
                      : projects::CatalogEdit{projects::catalog_edit::AddProject{std::move(*project)}};
  // The snapshot is copied, so the form still has it if the write fails and the user tries again.
  // The lambda is mutable so that the edit can be moved out, which makes it good for one run.
  return catalog_write_task<ProjectSaved>(
      [config_dir, snapshot = editor->snapshot, edit = std::move(edit)]() mutable {
        return save_catalog_edit_job(config_dir, snapshot, std::move(edit));
      });
}

void ask_remove_project(catalog_state::ProjectCatalogState& catalog) {
  if (auto& editor = editor_of(catalog)) editor->confirm_remove = true;
}

runtime::Task confirm_remove_project(catalog_state::ProjectCatalogState& catalog,
                                     const ConfigFolder& config_dir) {
  auto& editor = editor_of(catalog);
  if (!editor) return {};
  // Set before the task is handed over, so the form already counts as busy while the removal runs.
  // finish_project_write clears it on failure.
  editor->saving = true;
  return catalog_write_task<ProjectRemoved>(
      [config_dir, snapshot = editor->snapshot, id = editor->project_id]() mutable {
        return remove_project_job(config_dir, snapshot, std::move(id));
      });
}

// Takes the result of both saving and removing. A success is committed even if the editor has been
// closed, because the write has already happened; a failure with no editor left has nowhere to be
// shown and is dropped.
void finish_project_write(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                          const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          runtime::Outcome<projects::ProjectCatalog> result, bool removal,
                          const ConfigFolder& config_dir, const agents::RecentPanelContext& context) {
  if (result) {
    commit_project_catalog(catalog, agents, panes, workspace, std::move(*result), config_dir, context);
    editor_of(catalog).reset();
    return;
  }
  auto& editor = editor_of(catalog);
  if (!editor) return;
  // Ends the busy state but keeps what the user entered, so the write can be tried again.
  editor->saving = false;
  editor->error = std::move(result.error());
  // A failed removal has to be asked for and confirmed again. A failed save leaves the flag alone.
  if (removal) editor->confirm_remove = false;
}

}  // namespace velbrin::project_catalog
