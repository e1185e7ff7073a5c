/*
 * Drives the SSH host editor held in project_dialogs.ssh_host_editor: it opens it, applies edits,
 * starts the connection test, the save and the delete as tasks, and takes their answers back in
 * the finish functions. The editor can close while a job runs, so the functions that take answers
 * check for it again. A test also writes the host's mark in host_states, which the project lists
 * show, and the editor remembers the earlier mark so that closing unsaved can restore it. The
 * catalog snapshot read on opening goes with each save or delete.
 */
#include "project_catalog/ssh_host_editor.h"

#include <algorithm>
#include <utility>

#include "project_catalog/catalog_commit.h"
#include "project_catalog/catalog_save_jobs.h"
#include "project_catalog/catalog_snapshot.h"
#include "project_catalog/messages.h"
#include "project_catalog/sidebar.h"
#include "project_catalog/ssh_host_editor_view.h"
#include "project_catalog/ssh_host_test_job.h"
#include "runtime/status_notice.h"
#include "ssh_config/ssh_config_aliases.h"

namespace velbrin::project_catalog {
namespace {

// The pointer is dereferenced without a check, so host_test_generations must be set before an edit
// or a test comes here.
projects::FormGenerations& generations(catalog_state::ProjectCatalogState& catalog) {
  return *catalog.project_dialogs.host_test_generations;
}

std::uint64_t projects_on_host(const projects::ProjectCatalog& catalog, const std::string& host_id) {
  return static_cast<std::uint64_t>(
      std::ranges::count_if(catalog.projects, [&](const projects::CatalogProject& p) {
        // get_if gives null for a project whose target is not SSH, so such a project never counts.
        const auto* ssh = std::get_if<projects::catalog_target::Ssh>(&p.target);
        return ssh && ssh->host_id == host_id;
      }));
}

// Before a test of values the catalog does not hold under the host's id, what to put back if the
// editor closes unsaved; a test of the saved values leaves a mark that stays true.
void keep_mark_before_test(catalog_state::ProjectCatalogState& catalog, const projects::CatalogHost& tested) {
  // The editor is dereferenced unchecked: the caller must know that it is open.
  catalog_state::SshHostEditor& editor = *catalog.project_dialogs.ssh_host_editor;
  const auto& hosts = catalog.project_catalog.ssh_hosts;
  const auto saved = std::ranges::find(hosts, tested.id, &projects::CatalogHost::id);
  if (saved != hosts.end() && saved->connection == tested.connection) {
    // Drops a mark kept by an earlier test of unsaved values too: the coming result tells of the
    // saved connection, so cancelling must leave it in place.
    editor.mark_before_test.reset();
    return;
  }
  // Only the first unsaved test records the mark. With a Connected host whose changed port tests
  // as Unreachable, a second try would otherwise record Unreachable, and cancelling could no
  // longer bring Connected back.
  if (editor.mark_before_test) return;
  const auto& marks = catalog.project_dialogs.host_states;
  const auto mark = marks.find(tested.id);
  // The inner optional stays empty when the host had no mark, which tells cancel_ssh_host_editor
  // to erase the test's mark and not to restore one.
  editor.mark_before_test = catalog_state::HostMarkBeforeTest{
      tested.id, mark == marks.end() ? std::nullopt : std::optional(mark->second)};
}

}  // namespace

runtime::Task open_ssh_host_editor(catalog_state::ProjectCatalogState& catalog,
                                   runtime::StatusNoticeState& notice,
                                   const std::optional<std::string>& host_id,
                                   const ConfigFolder& config_dir) {
  // Both other dialogs close before anything can fail, so they stay closed even when the snapshot
  // cannot be read or the host is gone.
  catalog.project_dialogs.add_project_chooser.reset();
  catalog.project_dialogs.project_editor.reset();
  runtime::Outcome<CatalogSnapshot> snapshot = read_catalog_snapshot(config_dir);
  if (!snapshot) {
    show_status_notice(notice, std::move(snapshot.error()));
    return {};
  }
  // With no host id the form keeps its default values and no existing id from the catalog is
  // filled in.
  projects::SshHostForm form;
  if (host_id) {
    const auto& hosts = catalog.project_catalog.ssh_hosts;
    const auto host = std::ranges::find(hosts, *host_id, &projects::CatalogHost::id);
    if (host == hosts.end()) {
      show_status_notice(notice, "SSH host no longer exists");
      return {};
    }
    form = projects::ssh_host_form_from_host(*host, {});
  }
  // A snapshot that was read can still carry a problem; the editor then opens with it as the
  // form's error, unlike a failed read, which only leaves a notice.
  form.error = std::move(snapshot->problem);
  // Assigning a whole new editor drops the form and snapshot of one that was still open.
  catalog.project_dialogs.ssh_host_editor =
      catalog_state::SshHostEditor{std::move(form), std::nullopt, std::move(snapshot->loaded)};
  return runtime::batch_two_tasks(
      runtime::action_task(runtime::FocusTextInput{std::string(kSshHostNameInputId), ""}),
      ssh_host_aliases_task(read_alias_names));
}

runtime::Task ssh_host_aliases_task(std::function<std::vector<std::string>()> read) {
  return runtime::job_task(
      [read = std::move(read)] { return runtime::AppMessage(SshHostAliasesRead{read()}); },
      runtime::AppMessage(SshHostAliasesRead{}));
}

std::vector<std::string> read_alias_names() {
  std::vector<std::string> names;
  for (ssh_config::SshConfigAlias& alias : ssh_config::read_ssh_config_aliases())
    names.push_back(std::move(alias.name));
  return names;
}

void take_ssh_host_aliases(catalog_state::ProjectCatalogState& catalog, std::vector<std::string> names) {
  if (auto& editor = catalog.project_dialogs.ssh_host_editor) editor->form.alias_choices = std::move(names);
}

void set_ssh_host_editor_mode(catalog_state::ProjectCatalogState& catalog, bool manual) {
  if (auto& editor = catalog.project_dialogs.ssh_host_editor)
    projects::set_ssh_host_form_mode(editor->form, manual, generations(catalog));
}

void choose_ssh_host_editor_alias(catalog_state::ProjectCatalogState& catalog, std::string alias) {
  if (auto& editor = catalog.project_dialogs.ssh_host_editor)
    projects::select_ssh_host_form_alias(editor->form, std::move(alias), generations(catalog));
}

void change_ssh_host_editor_field(catalog_state::ProjectCatalogState& catalog, std::string text,
                                  std::uint8_t field) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  // The field travels in its message as a byte; a byte that names no field gives an empty optional
  // and the edit is dropped.
  const std::optional<projects::SshHostField> which = projects::ssh_host_field_from_byte(field);
  if (editor && which)
    projects::set_ssh_host_form_field(editor->form, *which, std::move(text), generations(catalog));
}

runtime::Task test_ssh_host(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  if (!editor) return {};
  std::optional<projects::SshHostTestStart> start =
      projects::begin_ssh_host_test(editor->form, generations(catalog));
  // When the form does not let a test begin, the marks and the lists stay as they were.
  if (!start) return {};
  // Must come before the Testing mark is written below: it reads the host's present mark, and
  // afterwards it would keep Testing as the one to restore.
  keep_mark_before_test(catalog, start->host);
  // The editor's own test is newer than a test of the host the list started on its own.
  catalog.project_dialogs.hosts_rechecking.erase(start->host.id);
  catalog.project_dialogs.host_states.insert_or_assign(
      start->host.id, catalog_state::HostConnection{catalog_state::HostConnectionState::Testing, {}});
  refresh_window_project_views(catalog, workspace);
  // The id and generation are copied out first because the lambda moves start->host, and the order
  // in which call arguments are evaluated is not fixed; reading the id inside the call could find
  // a moved-from string.
  std::string host_id = start->host.id;
  const std::uint64_t generation = start->generation;
  return ssh_host_test_task(std::move(host_id), generation,
                            [host = std::move(start->host), generation]() mutable {
                              return ssh_host_test_job(std::move(host), generation);
                            });
}

runtime::Task ssh_host_test_task(std::string host_id, std::uint64_t generation,
                                 std::function<SshHostTestFinished()> test) {
  // Both outcomes answer with the same message type. The failure answer carries the generation of
  // its test, so finish_ssh_host_test can drop an outdated failure just as it drops an outdated
  // result.
  return runtime::job_task(
      [test = std::move(test)] { return runtime::AppMessage(test()); },
      [host_id = std::move(host_id), generation](const runtime::JoinFailure& failure) {
        return runtime::AppMessage(SshHostTestFinished{
            host_id, runtime::join_failure_text(failure),
            static_cast<std::uint8_t>(catalog_state::HostConnectionState::Unreachable), generation});
      });
}

void finish_ssh_host_test(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace,
                          SshHostTestFinished finished) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  // With no open editor, or a result the form does not accept, host_states is left alone, so a
  // late answer cannot overwrite the mark that cancelling restored. The form is given the message
  // here, before it is moved into the mark below.
  if (!editor || !projects::apply_ssh_host_test_result(editor->form, finished.generation, finished.message))
    return;
  catalog.project_dialogs.host_states.insert_or_assign(
      std::move(finished.host_id), tested_host_mark(finished.state, std::move(finished.message)));
  refresh_window_project_views(catalog, workspace);
}

void cancel_ssh_host_editor(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace) {
  // Taking the editor out closes it on each path, including the early return, while the local
  // value still holds the mark to restore.
  std::optional<catalog_state::SshHostEditor> editor =
      std::exchange(catalog.project_dialogs.ssh_host_editor, {});
  // A save under way keeps the mark as it keeps the values.
  if (!editor || !editor->mark_before_test || editor->form.saving) return;
  catalog_state::HostMarkBeforeTest& before = *editor->mark_before_test;
  auto& marks = catalog.project_dialogs.host_states;
  // A host that had a mark gets it back. One without, such as a new host tested before its first
  // save, loses the entry that the test made.
  if (before.mark) {
    marks.insert_or_assign(std::move(before.host_id), std::move(*before.mark));
  } else {
    marks.erase(before.host_id);
  }
  refresh_window_project_views(catalog, workspace);
}

runtime::Task save_ssh_host(catalog_state::ProjectCatalogState& catalog, const ConfigFolder& config_dir) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  if (!editor) return {};
  auto host = projects::validate_ssh_host_form(editor->form);
  if (!host) {
    // A form that is not valid stays open with the reason, and no write starts.
    editor->form.error = std::move(host.error());
    return {};
  }
  // Set before the job starts: Enter sends no second save while it is true, and
  // cancel_ssh_host_editor reads it to leave the mark alone. A failed write clears it again in
  // finish_ssh_host_write.
  editor->form.saving = true;
  // The existing id decides the kind of edit: set for a host opened from the catalog, empty for a
  // new one.
  projects::CatalogEdit edit =
      editor->form.existing_id ? projects::CatalogEdit{projects::catalog_edit::UpdateHost{std::move(*host)}}
                               : projects::CatalogEdit{projects::catalog_edit::AddHost{std::move(*host)}};
  // The job owns copies of the folder and snapshot, so closing the editor does not disturb it, and
  // the editor still has its snapshot for another try after a failure.
  return catalog_write_task<SshHostSaved>(
      [config_dir, snapshot = editor->snapshot, edit = std::move(edit)]() mutable {
        return save_catalog_edit_job(config_dir, snapshot, std::move(edit));
      });
}

void ask_delete_ssh_host(catalog_state::ProjectCatalogState& catalog) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  if (!editor || !editor->form.existing_id) return;
  // Setting the optional is what makes the view ask; the number is only text, so a host with 0
  // projects is asked about too. The count is taken now and not updated while the question stands.
  editor->delete_confirmation = projects_on_host(catalog.project_catalog, *editor->form.existing_id);
}

runtime::Task confirm_delete_ssh_host(catalog_state::ProjectCatalogState& catalog,
                                      const ConfigFolder& config_dir) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  if (!editor || !editor->form.existing_id) return {};
  // Deleting uses the same flag as saving. The typed values are neither validated nor sent, since
  // the job needs only the host's id.
  editor->form.saving = true;
  return catalog_write_task<SshHostDeleted>(
      [config_dir, snapshot = editor->snapshot, id = *editor->form.existing_id]() mutable {
        return remove_ssh_host_with_projects_job(config_dir, snapshot, std::move(id));
      });
}

void finish_ssh_host_write(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                           const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                           runtime::Outcome<projects::ProjectCatalog> result, const ConfigFolder& config_dir,
                           const agents::RecentPanelContext& context) {
  auto& editor = catalog.project_dialogs.ssh_host_editor;
  // The written catalog is committed without asking whether the editor is open, because the file
  // has changed either way; resetting an editor that is already closed does nothing.
  if (result) {
    commit_project_catalog(catalog, agents, panes, workspace, std::move(*result), config_dir, context);
    catalog.project_dialogs.ssh_host_editor.reset();
    return;
  }
  // An error has nowhere to show once the editor is closed, so it is dropped. In an open editor
  // the form keeps its input and can be submitted again.
  if (!editor) return;
  editor->form.saving = false;
  editor->form.error = std::move(result.error());
}

}  // namespace velbrin::project_catalog
