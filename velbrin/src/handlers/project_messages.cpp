/*
 * Routes the messages of the Projects panel to the functions that do the work. is_project_message
 * tells by number whether a message belongs here, and update_projects picks the case by type,
 * passing on the config folder and the recent-panel context where a case needs them. Slow steps
 * come back as messages of their own, such as SaveProject followed by ProjectSaved.
 */
#include "handlers/project_messages.h"

#include "base/overloaded.h"
#include "handlers/add_project_chooser.h"
#include "handlers/agent_launches.h"
#include "handlers/project_editor.h"
#include "handlers/project_sidebar.h"

namespace velbrin::handlers {

// The two ranges rest on the order of the message numbers: any message numbered between their ends
// counts as a project message. One added outside them needs its own test here as well as a case in
// update_projects.
bool is_project_message(std::uint16_t number) {
  return (number >= app::ToggleSidebarSearch::kNumber && number <= app::ToggleSidebarGroup::kNumber) ||
         number == app::ToggleProjectAgentMenu::kNumber || number == app::LaunchProjectAgent::kNumber ||
         (number >= app::AddSshHost::kNumber && number <= app::ProjectRemoved::kNumber);
}

// An empty Task means the message was handled and nothing follows, while nullopt means it is not
// one of these. The message is taken by mutable reference because several cases move its text or
// result out, so its payload must not be read again after a handled call.
std::optional<app::Task> update_projects(app::App& app, app::AppMessage& message,
                                         const ProjectsContext& context) {
  using app::Task;
  const ConfigFolder& config = context.config_dir;
  // Each case names its message type and wins over the generic last one, which answers nullopt. A
  // message type without a case therefore compiles and falls through silently. The written return
  // types keep all cases alike, as visiting requires.
  return message.visit(Overloaded{
      [&](app::ToggleSidebarSearch&) -> std::optional<Task> {
        toggle_sidebar_search(app);
        return Task{};
      },
      [&](app::SidebarSearchChanged& changed) -> std::optional<Task> {
        change_sidebar_search(app, std::move(changed.text));
        return Task{};
      },
      [&](app::ToggleSidebarGroup& group) -> std::optional<Task> {
        toggle_sidebar_group(app, group.ssh, group.id);
        return Task{};
      },
      [&](app::ToggleProjectAgentMenu& menu) -> std::optional<Task> {
        toggle_project_agent_menu(app, menu.project_id);
        return Task{};
      },
      [&](app::LaunchProjectAgent& launch) -> std::optional<Task> {
        return handle_launch_project_agent(app, launch);
      },
      [&](app::AddSshHost&) -> std::optional<Task> {
        // Without a host id the editor starts for a new host; EditSshHost opens the same editor
        // with an id.
        open_ssh_host_editor(app, std::nullopt, config);
        return Task{};
      },
      [&](app::EditSshHost& edit) -> std::optional<Task> {
        open_ssh_host_editor(app, edit.host_id, config);
        return Task{};
      },
      [&](app::CloseSshHostForm&) -> std::optional<Task> {
        // Closing drops the whole editor state, including whatever was typed and not saved.
        app.project_dialogs.ssh_host_editor.reset();
        return Task{};
      },
      [&](app::SetSshHostFormMode& mode) -> std::optional<Task> {
        set_ssh_host_editor_mode(app, mode.manual);
        return Task{};
      },
      [&](app::ChooseSshHostAlias& chosen) -> std::optional<Task> {
        choose_ssh_host_editor_alias(app, std::move(chosen.alias));
        return Task{};
      },
      [&](app::SshHostFieldChanged& changed) -> std::optional<Task> {
        change_ssh_host_editor_field(app, std::move(changed.text), changed.field);
        return Task{};
      },
      [&](app::TestSshHost&) -> std::optional<Task> { return test_ssh_host(app); },
      [&](app::SshHostTestFinished& finished) -> std::optional<Task> {
        finish_ssh_host_test(app, std::move(finished));
        return Task{};
      },
      [&](app::SaveSshHost&) -> std::optional<Task> { return save_ssh_host(app, config); },
      [&](app::SshHostSaved& saved) -> std::optional<Task> {
        // Saving and deleting a host end in the same function, which receives the result, failed
        // or not, and the context of the recent panel.
        finish_ssh_host_write(app, std::move(saved.result), config, context.recent);
        return Task{};
      },
      [&](app::AskDeleteSshHost&) -> std::optional<Task> {
        ask_delete_ssh_host(app);
        return Task{};
      },
      [&](app::ConfirmDeleteSshHost&) -> std::optional<Task> { return confirm_delete_ssh_host(app, config); },
      [&](app::SshHostDeleted& deleted) -> std::optional<Task> {
        finish_ssh_host_write(app, std::move(deleted.result), config, context.recent);
        return Task{};
      },
      [&](app::OpenAddProjectChooser&) -> std::optional<Task> { return open_add_project_chooser(app); },
      [&](app::CloseAddProjectChooser&) -> std::optional<Task> {
        app.project_dialogs.add_project_chooser.reset();
        return Task{};
      },
      [&](app::ChooserDistributionsLoaded& loaded) -> std::optional<Task> {
        take_chooser_distributions(app, std::move(loaded.names));
        return Task{};
      },
      [&](app::ChooseNewProjectTarget& chosen) -> std::optional<Task> {
        // A target without a project id opens the editor for a new project; EditProject passes the
        // id and no target.
        open_project_editor(app, std::nullopt, chosen.target, config);
        return Task{};
      },
      [&](app::AddProjectForTarget& add) -> std::optional<Task> {
        // The flag decides how the name is read: ssh true with "build" gives Ssh{"build"}, ssh
        // false gives Wsl{"build"}.
        const projects::CatalogTarget target =
            add.ssh ? projects::CatalogTarget{projects::catalog_target::Ssh{add.name}}
                    : projects::CatalogTarget{projects::catalog_target::Wsl{add.name}};
        open_project_editor(app, std::nullopt, target, config);
        return Task{};
      },
      [&](app::EditProject& edit) -> std::optional<Task> {
        open_project_editor(app, edit.project_id, std::nullopt, config);
        return Task{};
      },
      [&](app::CloseProjectEditor&) -> std::optional<Task> {
        app.project_dialogs.project_editor.reset();
        return Task{};
      },
      [&](app::ProjectEditorTextChanged& changed) -> std::optional<Task> {
        change_project_editor_text(app, std::move(changed.text), changed.directory);
        return Task{};
      },
      [&](app::BrowseProjectFolder&) -> std::optional<Task> { return browse_project_folder(app); },
      [&](app::ProjectFolderPicked& picked) -> std::optional<Task> {
        take_picked_project_folder(app, std::move(picked.folder));
        return Task{};
      },
      [&](app::OpenProjectSubfolder& open) -> std::optional<Task> {
        // The folder must change first: browsing is handed nothing but app, so the chained message
        // can only find the new folder there. Reversed, it would list the folder being left.
        enter_project_subfolder(app, open.folder_name);
        return context.chain(app::BrowseProjectFolder{});
      },
      [&](app::ProjectFolderUp&) -> std::optional<Task> {
        // Same order as for entering a subfolder: step up, then browse.
        leave_project_subfolder(app);
        return context.chain(app::BrowseProjectFolder{});
      },
      [&](app::ProjectFolderListed& listed) -> std::optional<Task> {
        apply_project_folder_result(app, std::move(listed));
        return Task{};
      },
      [&](app::SaveProject&) -> std::optional<Task> { return save_project(app, config); },
      [&](app::ProjectSaved& saved) -> std::optional<Task> {
        // The flag tells the shared finishing function which write ended: false for a save, true
        // at ProjectRemoved.
        finish_project_write(app, std::move(saved.result), false, config, context.recent);
        return Task{};
      },
      [&](app::AskRemoveProject&) -> std::optional<Task> {
        ask_remove_project(app);
        return Task{};
      },
      [&](app::ConfirmRemoveProject&) -> std::optional<Task> { return confirm_remove_project(app, config); },
      [&](app::ProjectRemoved& removed) -> std::optional<Task> {
        finish_project_write(app, std::move(removed.result), true, config, context.recent);
        return Task{};
      },
      [](auto&) -> std::optional<Task> { return std::nullopt; },
  });
}

}  // namespace velbrin::handlers
