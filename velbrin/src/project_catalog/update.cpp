#include "project_catalog/update.h"

#include "base/overloaded.h"
#include "project_catalog/add_project_chooser.h"
#include "project_catalog/chained_messages.h"
#include "project_catalog/project_editor.h"
#include "project_catalog/sidebar.h"
#include "project_catalog/ssh_host_editor.h"

namespace velbrin::handlers {

app::Task update_projects(app::ProjectCatalogState& catalog, app::AgentsState& agents,
                          const app::PanesState& panes, app::WorkspaceState& workspace,
                          app::StatusNoticeState& notice, app::FamilyMessage<app::ProjectMessages>& message,
                          const ProjectsContext& context) {
  using app::Task;
  const ConfigFolder& config = context.config_dir;
  return message.visit(Overloaded{
      [&](app::ToggleSidebarSearch&) {
        toggle_sidebar_search(catalog, workspace);
        return Task{};
      },
      [&](app::SidebarSearchChanged& changed) {
        change_sidebar_search(catalog, workspace, std::move(changed.text));
        return Task{};
      },
      [&](app::ToggleSidebarGroup& group) {
        toggle_sidebar_group(catalog, workspace, group.ssh, group.id);
        return Task{};
      },
      [&](app::OpenProjectRow& row) {
        std::optional<app::AppMessage> launch = open_project_row(catalog, agents, row);
        return launch ? context.chain(std::move(*launch)) : Task{};
      },
      [&](app::ToggleProjectAgentMenu& menu) {
        toggle_project_agent_menu(workspace, menu.project_id);
        return Task{};
      },
      [&](app::LaunchProjectAgent& launch) { return context.launch_project_agent(launch); },
      [&](app::AddSshHost&) { return open_ssh_host_editor(catalog, notice, std::nullopt, config); },
      [&](app::EditSshHost& edit) { return open_ssh_host_editor(catalog, notice, edit.host_id, config); },
      [&](app::CloseSshHostForm&) {
        catalog.project_dialogs.ssh_host_editor.reset();
        return Task{};
      },
      [&](app::SetSshHostFormMode& mode) {
        set_ssh_host_editor_mode(catalog, mode.manual);
        return Task{};
      },
      [&](app::ChooseSshHostAlias& chosen) {
        choose_ssh_host_editor_alias(catalog, std::move(chosen.alias));
        return Task{};
      },
      [&](app::SshHostFieldChanged& changed) {
        change_ssh_host_editor_field(catalog, std::move(changed.text), changed.field);
        return Task{};
      },
      [&](app::TestSshHost&) { return test_ssh_host(catalog, workspace); },
      [&](app::SshHostTestFinished& finished) {
        finish_ssh_host_test(catalog, workspace, std::move(finished));
        return Task{};
      },
      [&](app::SaveSshHost&) { return save_ssh_host(catalog, config); },
      [&](app::SshHostSaved& saved) {
        finish_ssh_host_write(catalog, agents, panes, workspace, std::move(saved.result), config,
                              context.recent);
        return Task{};
      },
      [&](app::AskDeleteSshHost&) {
        ask_delete_ssh_host(catalog);
        return Task{};
      },
      [&](app::ConfirmDeleteSshHost&) { return confirm_delete_ssh_host(catalog, config); },
      [&](app::SshHostDeleted& deleted) {
        finish_ssh_host_write(catalog, agents, panes, workspace, std::move(deleted.result), config,
                              context.recent);
        return Task{};
      },
      [&](app::OpenAddProjectChooser&) { return open_add_project_chooser(catalog); },
      [&](app::CloseAddProjectChooser&) {
        catalog.project_dialogs.add_project_chooser.reset();
        return Task{};
      },
      [&](app::SshHostAliasesRead& read) {
        take_ssh_host_aliases(catalog, std::move(read.names));
        return Task{};
      },
      [&](app::ChooserDistributionsLoaded& loaded) {
        take_chooser_distributions(catalog, std::move(loaded.names));
        return Task{};
      },
      [&](app::ChooseNewProjectTarget& chosen) {
        return open_project_editor(catalog, notice, std::nullopt, chosen.target, config);
      },
      [&](app::AddProjectForTarget& add) {
        const projects::CatalogTarget target =
            add.ssh ? projects::CatalogTarget{projects::catalog_target::Ssh{add.name}}
                    : projects::CatalogTarget{projects::catalog_target::Wsl{add.name}};
        return open_project_editor(catalog, notice, std::nullopt, target, config);
      },
      [&](app::EditProject& edit) {
        return open_project_editor(catalog, notice, edit.project_id, std::nullopt, config);
      },
      [&](app::CloseProjectEditor&) {
        catalog.project_dialogs.project_editor.reset();
        return Task{};
      },
      [&](app::ProjectEditorTextChanged& changed) {
        change_project_editor_text(catalog, std::move(changed.text), changed.directory);
        return Task{};
      },
      [&](app::BrowseProjectFolder&) { return browse_project_folder(catalog, workspace); },
      [&](app::ProjectFolderPicked& picked) {
        take_picked_project_folder(catalog, std::move(picked.folder));
        return Task{};
      },
      [&](app::OpenProjectSubfolder& open) {
        enter_project_subfolder(catalog, open.folder_name);
        return context.chain(app::BrowseProjectFolder{});
      },
      [&](app::ProjectFolderUp&) {
        leave_project_subfolder(catalog);
        return context.chain(app::BrowseProjectFolder{});
      },
      [&](app::ProjectFolderListed& listed) {
        apply_project_folder_result(catalog, std::move(listed));
        return Task{};
      },
      [&](app::SaveProject&) { return save_project(catalog, config); },
      [&](app::ProjectSaved& saved) {
        finish_project_write(catalog, agents, panes, workspace, std::move(saved.result), false, config,
                             context.recent);
        return Task{};
      },
      [&](app::AskRemoveProject&) {
        ask_remove_project(catalog);
        return Task{};
      },
      [&](app::ConfirmRemoveProject&) { return confirm_remove_project(catalog, config); },
      [&](app::ProjectRemoved& removed) {
        finish_project_write(catalog, agents, panes, workspace, std::move(removed.result), true, config,
                             context.recent);
        return Task{};
      },
  });
}

}  // namespace velbrin::handlers
