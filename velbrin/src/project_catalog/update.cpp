/*
 * Routes each message of the projects family to the function that carries it out, with one lambda
 * per message type. Some cases return a task for work that goes on; the others change the catalog
 * or workspace in place and answer with an empty Task. Saves and deletes come in two steps: one
 * message starts the write, and a later one brings its result back to be applied. Messages chained
 * through the context are handled at once, so such a case re-enters the update function before its
 * own lambda has returned.
 */
#include "project_catalog/update.h"

#include "base/overloaded.h"
#include "project_catalog/add_project_chooser.h"
#include "project_catalog/chained_messages.h"
#include "project_catalog/host_recheck.h"
#include "project_catalog/project_editor.h"
#include "project_catalog/sidebar.h"
#include "project_catalog/ssh_host_editor.h"

namespace velbrin::project_catalog {

runtime::Task update_projects(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                              const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                              runtime::StatusNoticeState& notice,
                              runtime::FamilyMessage<ProjectMessages>& message,
                              const ProjectsContext& context) {
  using runtime::Task;
  const ConfigFolder& config = context.config_dir;
  // The message is visited by non-const reference so that a lambda can move strings out of it; the
  // message is spent afterwards. The lambdas must agree on returning Task, which is why calls to
  // helpers without a result are followed by an empty one. There is no catch-all, so a message
  // type without a case finds no overload.
  return message.visit(Overloaded{
      [&](ToggleSidebarSearch&) { return toggle_sidebar_search(catalog, workspace); },
      [&](SidebarSearchChanged& changed) {
        change_sidebar_search(catalog, workspace, std::move(changed.text));
        return Task{};
      },
      [&](ToggleSidebarGroup& group) {
        toggle_sidebar_group(catalog, workspace, group.ssh, group.id);
        return Task{};
      },
      [&](OpenProjectRow& row) {
        // An empty result means there is nothing to launch and the click ends here.
        std::optional<runtime::AppMessage> launch = open_project_row(catalog, agents, row);
        return launch ? context.chain(std::move(*launch)) : Task{};
      },
      [&](ToggleProjectAgentMenu& menu) {
        toggle_project_agent_menu(workspace, menu.project_id);
        return Task{};
      },
      [&](LaunchProjectAgent& launch) { return context.launch_project_agent(launch); },
      [&](AddSshHost&) { return open_ssh_host_editor(catalog, notice, std::nullopt, config); },
      [&](EditSshHost& edit) { return open_ssh_host_editor(catalog, notice, edit.host_id, config); },
      [&](CloseSshHostForm&) {
        cancel_ssh_host_editor(catalog, workspace);
        return Task{};
      },
      [&](SetSshHostFormMode& mode) {
        set_ssh_host_editor_mode(catalog, mode.manual);
        return Task{};
      },
      [&](ChooseSshHostAlias& chosen) {
        choose_ssh_host_editor_alias(catalog, std::move(chosen.alias));
        return Task{};
      },
      [&](SshHostFieldChanged& changed) {
        change_ssh_host_editor_field(catalog, std::move(changed.text), changed.field);
        return Task{};
      },
      [&](TestSshHost&) { return test_ssh_host(catalog, workspace); },
      [&](SshHostTestFinished& finished) {
        finish_ssh_host_test(catalog, workspace, std::move(finished));
        return Task{};
      },
      [&](SshHostRechecked& rechecked) {
        finish_host_recheck(catalog, workspace, std::move(rechecked));
        return Task{};
      },
      [&](SaveSshHost&) { return save_ssh_host(catalog, config); },
      [&](SshHostSaved& saved) {
        // A host's save and its deletion finish in the same function with the same arguments, so
        // only the result itself can tell it which of the two happened.
        finish_ssh_host_write(catalog, agents, panes, workspace, std::move(saved.result), config,
                              context.recent);
        return Task{};
      },
      [&](AskDeleteSshHost&) {
        // Asking returns no task; the write starts with the confirm message.
        ask_delete_ssh_host(catalog);
        return Task{};
      },
      [&](ConfirmDeleteSshHost&) { return confirm_delete_ssh_host(catalog, config); },
      [&](SshHostDeleted& deleted) {
        finish_ssh_host_write(catalog, agents, panes, workspace, std::move(deleted.result), config,
                              context.recent);
        return Task{};
      },
      [&](OpenAddProjectChooser&) { return open_add_project_chooser(catalog); },
      [&](CloseAddProjectChooser&) {
        catalog.project_dialogs.add_project_chooser.reset();
        return Task{};
      },
      [&](SshHostAliasesRead& read) {
        take_ssh_host_aliases(catalog, std::move(read.names));
        return Task{};
      },
      [&](ChooserDistributionsLoaded& loaded) {
        take_chooser_distributions(catalog, std::move(loaded.names));
        return Task{};
      },
      [&](ChooseNewProjectTarget& chosen) {
        // The empty third argument says that no existing project is being edited, and the chosen
        // target takes its place. EditProject does the reverse: it passes the project id and no
        // target.
        return open_project_editor(catalog, notice, std::nullopt, chosen.target, config);
      },
      [&](AddProjectForTarget& add) {
        // The flag picks the variant alternative: ssh with the name "build" gives Ssh{"build"},
        // otherwise Wsl{"build"}. Both branches are wrapped in CatalogTarget because a conditional
        // expression needs one common type.
        const projects::CatalogTarget target =
            add.ssh ? projects::CatalogTarget{projects::catalog_target::Ssh{add.name}}
                    : projects::CatalogTarget{projects::catalog_target::Wsl{add.name}};
        return open_project_editor(catalog, notice, std::nullopt, target, config);
      },
      [&](EditProject& edit) {
        return open_project_editor(catalog, notice, edit.project_id, std::nullopt, config);
      },
      [&](CloseProjectEditor&) {
        catalog.project_dialogs.project_editor.reset();
        return Task{};
      },
      [&](ProjectEditorTextChanged& changed) {
        change_project_editor_text(catalog, std::move(changed.text), changed.directory);
        return Task{};
      },
      [&](BrowseProjectFolder&) { return browse_project_folder(catalog, workspace); },
      [&](ProjectFolderPicked& picked) {
        take_picked_project_folder(catalog, std::move(picked.folder));
        return Task{};
      },
      [&](OpenProjectSubfolder& open) {
        // The catalog has to change before the browse is chained, because BrowseProjectFolder
        // carries no folder and works from the catalog and workspace it finds.
        enter_project_subfolder(catalog, open.folder_name);
        return context.chain(BrowseProjectFolder{});
      },
      [&](ProjectFolderUp&) {
        leave_project_subfolder(catalog);
        return context.chain(BrowseProjectFolder{});
      },
      [&](ProjectFolderListed& listed) {
        apply_project_folder_result(catalog, std::move(listed));
        return Task{};
      },
      [&](SaveProject&) { return save_project(catalog, config); },
      [&](ProjectSaved& saved) {
        // The false marks a save; ProjectRemoved passes true to the same function.
        finish_project_write(catalog, agents, panes, workspace, std::move(saved.result), false, config,
                             context.recent);
        return Task{};
      },
      [&](AskRemoveProject&) {
        ask_remove_project(catalog);
        return Task{};
      },
      [&](ConfirmRemoveProject&) { return confirm_remove_project(catalog, config); },
      [&](ProjectRemoved& removed) {
        finish_project_write(catalog, agents, panes, workspace, std::move(removed.result), true, config,
                             context.recent);
        return Task{};
      },
  });
}

}  // namespace velbrin::project_catalog
