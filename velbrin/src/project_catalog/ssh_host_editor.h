#pragma once

// The SSH host editor: opening it on a new or catalog host, its edits, the connection test (only
// the newest test's result is shown), and saving or deleting the host through projects.toml. A
// failed write keeps the editor open with the user's input and the reason.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "agents/launcher/panel.h"
#include "catalog_state/state.h"
#include "project_catalog/messages.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

using ConfigFolder = std::optional<std::filesystem::path>;

// Closes the target chooser and the project editor, then opens on the host (none: a new one) with
// the keyboard in its first field, or shows why it cannot as the status notice. The aliases of
// the SSH configuration come later from a job: a large or slow configuration never holds the window.
runtime::Task open_ssh_host_editor(catalog_state::ProjectCatalogState& catalog,
                                   runtime::StatusNoticeState& notice,
                                   const std::optional<std::string>& host_id, const ConfigFolder& config_dir);
// Runs `read` on the blocking pool and answers with its names (none when the job fails).
runtime::Task ssh_host_aliases_task(std::function<std::vector<std::string>()> read);
// The Host aliases of ~/.ssh/config by name; reads files, so never on the window's thread.
std::vector<std::string> read_alias_names();
// Fills the open editor's alias list; nothing when the editor has closed meanwhile.
void take_ssh_host_aliases(catalog_state::ProjectCatalogState& catalog, std::vector<std::string> names);

void set_ssh_host_editor_mode(catalog_state::ProjectCatalogState& catalog, bool manual);
void choose_ssh_host_editor_alias(catalog_state::ProjectCatalogState& catalog, std::string alias);
void change_ssh_host_editor_field(catalog_state::ProjectCatalogState& catalog, std::string text,
                                  std::uint8_t field);

runtime::Task test_ssh_host(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace);
// Runs the connection test on the blocking pool; a failed job makes the host unreachable with
// the failure's text.
runtime::Task ssh_host_test_task(std::string host_id, std::uint64_t generation,
                                 std::function<SshHostTestFinished()> test);
void finish_ssh_host_test(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace,
                          SshHostTestFinished finished);

// Closes the editor unsaved: a host it tested with values that are not saved gets its earlier mark
// back.
void cancel_ssh_host_editor(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace);

runtime::Task save_ssh_host(catalog_state::ProjectCatalogState& catalog, const ConfigFolder& config_dir);
// Asks before deleting a catalog host, naming how many projects go with it.
void ask_delete_ssh_host(catalog_state::ProjectCatalogState& catalog);
runtime::Task confirm_delete_ssh_host(catalog_state::ProjectCatalogState& catalog,
                                      const ConfigFolder& config_dir);

// A save or delete result: a written catalog is installed (also when the editor has been closed
// meanwhile) and closes the editor; an error is shown in an open editor.
void finish_ssh_host_write(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                           const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                           runtime::Outcome<projects::ProjectCatalog> result, const ConfigFolder& config_dir,
                           const agents::RecentPanelContext& context);

}  // namespace velbrin::project_catalog
