/*
 * Changes what the Projects panel shows in the target window, then builds the project list of each
 * window again from the catalog. Search text, search visibility and the open agent menu live in
 * each window's own panel state, while the unfolded groups and host states live in the catalog and
 * so affect all windows at once. A handler therefore changes its state first and calls
 * refresh_window_project_views last; the agent menu skips that call because the list is not built
 * from it.
 */
#include "project_catalog/sidebar.h"

#include "project_catalog/projects_panel.h"
#include "runtime/window_keyboard.h"

namespace velbrin::project_catalog {
namespace {

runtime::ProjectsPanelState* target_panel(runtime::WorkspaceState& workspace) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (!window) return nullptr;
  runtime::WindowState* state = runtime::find_window_state(workspace, *window);
  return state ? &state->projects_panel : nullptr;
}

}  // namespace

void refresh_window_project_views(const catalog_state::ProjectCatalogState& catalog,
                                  runtime::WorkspaceState& workspace) {
  projects::ProjectPanelState panel;
  panel.expanded_groups = catalog.project_dialogs.expanded_groups;
  // Each host with a state gets an entry, and its value is true only while that state is Testing.
  for (const auto& [host, connection] : catalog.project_dialogs.host_states)
    panel.testing_hosts.emplace(host, connection.state == catalog_state::HostConnectionState::Testing);
  for (auto& [id, window] : workspace.window_states) {
    window.projects_panel.project_list =
        projects::build_project_groups(catalog.project_catalog, panel, window.projects_panel.search_text);
  }
}

runtime::Task toggle_sidebar_search(const catalog_state::ProjectCatalogState& catalog,
                                    runtime::WorkspaceState& workspace) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  runtime::ProjectsPanelState* panel = target_panel(workspace);
  if (panel) {
    // The flag still holds the old state here, so the text is emptied only on the way to hidden;
    // flipping first would empty it on opening instead.
    if (panel->search_visible) panel->search_text.clear();
    panel->search_visible = !panel->search_visible;
  }
  refresh_window_project_views(catalog, workspace);
  // The field that opens takes the keys, in its own window; one that goes gives them back to the
  // window, whose keys reach its focused pane.
  if (!panel || !panel->search_visible) return {};
  // A panel was found, which needs a target window, so the optional window holds a value here.
  return runtime::action_task(
      runtime::FocusTextInput{std::string(kProjectSearchInputId), runtime::window_root_id(*window)});
}

void change_sidebar_search(const catalog_state::ProjectCatalogState& catalog,
                           runtime::WorkspaceState& workspace, std::string text) {
  if (runtime::ProjectsPanelState* panel = target_panel(workspace)) panel->search_text = std::move(text);
  refresh_window_project_views(catalog, workspace);
}

void toggle_sidebar_group(catalog_state::ProjectCatalogState& catalog, runtime::WorkspaceState& workspace,
                          bool ssh, const std::string& id) {
  projects::ProjectGroupKey key{ssh ? projects::ProjectGroupKind::Ssh : projects::ProjectGroupKind::Wsl, id};
  auto& expanded = catalog.project_dialogs.expanded_groups;
  // erase returns how many keys it removed: 1 means the group was unfolded and is now folded, 0
  // means it was folded and its key goes in. The key is moved only after erase has looked it up.
  if (!expanded.erase(key)) expanded.insert(std::move(key));
  refresh_window_project_views(catalog, workspace);
}

void toggle_project_agent_menu(runtime::WorkspaceState& workspace, const std::string& project_id) {
  runtime::ProjectsPanelState* panel = target_panel(workspace);
  if (!panel) return;
  // One optional holds the open menu, so opening the menu of a second project closes that of the
  // first.
  if (panel->agent_menu == project_id) {
    panel->agent_menu.reset();
  } else {
    panel->agent_menu = project_id;
  }
}

}  // namespace velbrin::project_catalog
