#pragma once

// The project editor: opening it on a catalog project or a new one at a target, its edits, the
// folder browser (the system folder picker for local projects, a listing for WSL and SSH ones),
// and saving or removing the project through projects.toml. A failed write keeps the editor open
// with the user's input and the reason.

#include <optional>
#include <string>

#include "agent_state/state.h"
#include "agents/launcher/panel.h"
#include "catalog_state/state.h"
#include "project_catalog/messages.h"
#include "project_catalog/ssh_host_editor.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::project_catalog {

// Closes the target chooser and the SSH host editor, then opens on the project (edit) or on a new
// one at the target with the keyboard in its name field, or shows why it cannot as the status
// notice.
runtime::Task open_project_editor(catalog_state::ProjectCatalogState& catalog,
                                  runtime::StatusNoticeState& notice,
                                  const std::optional<std::string>& project_id,
                                  const std::optional<projects::CatalogTarget>& target,
                                  const ConfigFolder& config_dir);

// `directory` false: the name field.
void change_project_editor_text(catalog_state::ProjectCatalogState& catalog, std::string text,
                                bool directory);

runtime::Task browse_project_folder(catalog_state::ProjectCatalogState& catalog,
                                    const runtime::WorkspaceState& workspace);
void take_picked_project_folder(catalog_state::ProjectCatalogState& catalog,
                                std::optional<std::string> folder);
// Moves the directory into a subfolder or up; the caller then browses again.
void enter_project_subfolder(catalog_state::ProjectCatalogState& catalog, const std::string& name);
void leave_project_subfolder(catalog_state::ProjectCatalogState& catalog);
void apply_project_folder_result(catalog_state::ProjectCatalogState& catalog, ProjectFolderListed listed);

runtime::Task save_project(catalog_state::ProjectCatalogState& catalog, const ConfigFolder& config_dir);
void ask_remove_project(catalog_state::ProjectCatalogState& catalog);
runtime::Task confirm_remove_project(catalog_state::ProjectCatalogState& catalog,
                                     const ConfigFolder& config_dir);

// A save or removal result: a written catalog is installed (also when the editor has been closed
// meanwhile) and closes the editor; an error is shown in an open editor, and a failed removal
// takes its question back.
void finish_project_write(catalog_state::ProjectCatalogState& catalog, agent_state::AgentsState& agents,
                          const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          runtime::Outcome<projects::ProjectCatalog> result, bool removal,
                          const ConfigFolder& config_dir, const agents::RecentPanelContext& context);

}  // namespace velbrin::project_catalog
