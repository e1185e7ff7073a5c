#include "project_catalog/update.h"

#include "agents/launcher/launches.h"
#include "base/overloaded.h"
#include "project_catalog/add_project_chooser.h"
#include "project_catalog/chained_messages.h"
#include "project_catalog/project_editor.h"
#include "project_catalog/sidebar.h"

namespace velbrin::handlers {

app::Task update_projects(app::App& app, app::FamilyMessage<app::ProjectMessages>& message,
                          const ProjectsContext& context) {
  using app::Task;
  const ConfigFolder& config = context.config_dir;
  return message.visit(Overloaded{
      [&](app::ToggleSidebarSearch&) {
        toggle_sidebar_search(app, app);
        return Task{};
      },
      [&](app::SidebarSearchChanged& changed) {
        change_sidebar_search(app, app, std::move(changed.text));
        return Task{};
      },
      [&](app::ToggleSidebarGroup& group) {
        toggle_sidebar_group(app, app, group.ssh, group.id);
        return Task{};
      },
      [&](app::OpenProjectRow& row) {
        std::optional<app::AppMessage> launch = open_project_row(app, app, row);
        return launch ? context.chain(std::move(*launch)) : Task{};
      },
      [&](app::ToggleProjectAgentMenu& menu) {
        toggle_project_agent_menu(app, menu.project_id);
        return Task{};
      },
      [&](app::LaunchProjectAgent& launch) { return handle_launch_project_agent(app, launch); },
      [&](app::AddSshHost&) { return open_ssh_host_editor(app, app, std::nullopt, config); },
      [&](app::EditSshHost& edit) { return open_ssh_host_editor(app, app, edit.host_id, config); },
      [&](app::CloseSshHostForm&) {
        app.project_dialogs.ssh_host_editor.reset();
        return Task{};
      },
      [&](app::SetSshHostFormMode& mode) {
        set_ssh_host_editor_mode(app, mode.manual);
        return Task{};
      },
      [&](app::ChooseSshHostAlias& chosen) {
        choose_ssh_host_editor_alias(app, std::move(chosen.alias));
        return Task{};
      },
      [&](app::SshHostFieldChanged& changed) {
        change_ssh_host_editor_field(app, std::move(changed.text), changed.field);
        return Task{};
      },
      [&](app::TestSshHost&) { return test_ssh_host(app, app); },
      [&](app::SshHostTestFinished& finished) {
        finish_ssh_host_test(app, app, std::move(finished));
        return Task{};
      },
      [&](app::SaveSshHost&) { return save_ssh_host(app, config); },
      [&](app::SshHostSaved& saved) {
        finish_ssh_host_write(app, app, app, app, std::move(saved.result), config, context.recent);
        return Task{};
      },
      [&](app::AskDeleteSshHost&) {
        ask_delete_ssh_host(app);
        return Task{};
      },
      [&](app::ConfirmDeleteSshHost&) { return confirm_delete_ssh_host(app, config); },
      [&](app::SshHostDeleted& deleted) {
        finish_ssh_host_write(app, app, app, app, std::move(deleted.result), config, context.recent);
        return Task{};
      },
      [&](app::OpenAddProjectChooser&) { return open_add_project_chooser(app); },
      [&](app::CloseAddProjectChooser&) {
        app.project_dialogs.add_project_chooser.reset();
        return Task{};
      },
      [&](app::ChooserDistributionsLoaded& loaded) {
        take_chooser_distributions(app, std::move(loaded.names));
        return Task{};
      },
      [&](app::ChooseNewProjectTarget& chosen) {
        return open_project_editor(app, app, std::nullopt, chosen.target, config);
      },
      [&](app::AddProjectForTarget& add) {
        const projects::CatalogTarget target =
            add.ssh ? projects::CatalogTarget{projects::catalog_target::Ssh{add.name}}
                    : projects::CatalogTarget{projects::catalog_target::Wsl{add.name}};
        return open_project_editor(app, app, std::nullopt, target, config);
      },
      [&](app::EditProject& edit) {
        return open_project_editor(app, app, edit.project_id, std::nullopt, config);
      },
      [&](app::CloseProjectEditor&) {
        app.project_dialogs.project_editor.reset();
        return Task{};
      },
      [&](app::ProjectEditorTextChanged& changed) {
        change_project_editor_text(app, std::move(changed.text), changed.directory);
        return Task{};
      },
      [&](app::BrowseProjectFolder&) { return browse_project_folder(app, app); },
      [&](app::ProjectFolderPicked& picked) {
        take_picked_project_folder(app, std::move(picked.folder));
        return Task{};
      },
      [&](app::OpenProjectSubfolder& open) {
        enter_project_subfolder(app, open.folder_name);
        return context.chain(app::BrowseProjectFolder{});
      },
      [&](app::ProjectFolderUp&) {
        leave_project_subfolder(app);
        return context.chain(app::BrowseProjectFolder{});
      },
      [&](app::ProjectFolderListed& listed) {
        apply_project_folder_result(app, std::move(listed));
        return Task{};
      },
      [&](app::SaveProject&) { return save_project(app, config); },
      [&](app::ProjectSaved& saved) {
        finish_project_write(app, app, app, app, std::move(saved.result), false, config, context.recent);
        return Task{};
      },
      [&](app::AskRemoveProject&) {
        ask_remove_project(app);
        return Task{};
      },
      [&](app::ConfirmRemoveProject&) { return confirm_remove_project(app, config); },
      [&](app::ProjectRemoved& removed) {
        finish_project_write(app, app, app, app, std::move(removed.result), true, config, context.recent);
        return Task{};
      },
  });
}

}  // namespace velbrin::handlers
