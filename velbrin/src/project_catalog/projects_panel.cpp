/*
 * Builds the sidebar panel from the window's prepared project list, the catalog's host connection
 * states and the search and menu state, changing none of them. Filtering is not done here: the
 * groups are drawn as they stand in the list, and the search field only reports its text. Rows are
 * appended to one column from top to bottom, so the order of the code is the order on screen. The
 * header actions stay outside the scrolled body.
 */
#include "project_catalog/projects_panel.h"

#include "agents/session_history_messages.h"
#include "base/unicode_text.h"
#include "project_catalog/messages.h"
#include "project_catalog/panel_rows.h"
#include "runtime/sidebar_panel.h"

namespace velbrin::project_catalog {
namespace {

// Factor for the sizes and paddings in this panel, also handed to the row builders, so that text
// and spacing change together.
constexpr float kScale = 1;

// The agent chooser is a row of its own, directly under the project whose id the menu state holds.
// For projects a and b with the menu open on b, the column gets a, b, chooser.
void add_project_rows(std::vector<runtime::AppElement>& column, const std::vector<projects::ProjectRow>& rows,
                      const runtime::ProjectsPanelState& panel, const theme::ThemeTokens& theme) {
  for (const projects::ProjectRow& row : rows) {
    column.push_back(project_row(row.name, row.path,
                                 ProjectRowMessages{OpenProjectRow{row.id}, ToggleProjectAgentMenu{row.id},
                                                    agents::OpenProjectSessions{row.id}, EditProject{row.id}},
                                 theme, kScale));
    if (panel.agent_menu == row.id) column.push_back(agent_chooser_row(row.id, theme, kScale));
  }
}

HostStatus host_status(const catalog_state::ProjectCatalogState& catalog,
                       const projects::SshHostGroup& host) {
  const auto& states = catalog.project_dialogs.host_states;
  const auto found = states.find(host.host_id);
  // A host with no recorded state gets its label alone, which keeps it distinct from one whose
  // last connection failed.
  if (found == states.end()) return HostStatus{host.label};
  const catalog_state::HostConnection& last = found->second;
  // The message is passed on only for the two failed states; in any other state the text is empty,
  // even if the record still holds one.
  const bool failed = last.state == catalog_state::HostConnectionState::Unreachable ||
                      last.state == catalog_state::HostConnectionState::AuthRequired;
  return HostStatus{host.label, last.state, failed ? last.message : std::string()};
}

runtime::AppElement header_actions(const theme::ThemeTokens& theme) {
  return runtime::ui::row(
             tooltip_icon_button("\u2315", "Search projects", ToggleSidebarSearch{}, theme, kScale,
                                 TipPlacement::Below),
             tooltip_icon_button("+P", "Add project", OpenAddProjectChooser{}, theme, kScale,
                                 TipPlacement::Below),
             tooltip_icon_button("+H", "Add SSH host", AddSshHost{}, theme, kScale, TipPlacement::Below))
      .spacing(2 * kScale);
}

// Shows the text from the panel state and sends each change as a message, so the field follows
// what the state accepts. The id lets other code address this input.
runtime::AppElement search_field(const runtime::ProjectsPanelState& panel) {
  runtime::AppElement input =
      runtime::ui::text_input(ui_text::fixed_text("Search projects or hosts..."), panel.search_text)
          .size(11 * kScale)
          .padding(2 * kScale)
          .width(element::Length::fill())
          .id(kProjectSearchInputId)
          .on_input(
              [](std::string text) { return runtime::AppMessage(SidebarSearchChanged{std::move(text)}); });
  return runtime::ui::container(std::move(input))
      .width(element::Length::fill())
      .padding(element::Padding{4 * kScale, 8 * kScale, 4 * kScale, 8 * kScale});
}

runtime::AppElement panel_body(const catalog_state::ProjectCatalogState& catalog,
                               const runtime::ProjectsPanelState& panel, const theme::ThemeTokens& theme) {
  const projects::ProjectGroups& list = panel.project_list;
  std::vector<runtime::AppElement> column;
  // The field is part of the scrolled column and moves away with the rows when the list is
  // scrolled.
  if (panel.search_visible) column.push_back(search_field(panel));
  if (!list.local.empty()) {
    column.push_back(section_header("LOCAL", list.local.size(), theme, kScale));
    add_project_rows(column, list.local, panel, theme);
  }
  if (!list.wsl.empty()) {
    // The number is that of the distributions, not of their projects: two distributions with five
    // projects between them give 2. The SSH section counts hosts the same way.
    column.push_back(section_header("WSL", list.wsl.size(), theme, kScale));
    for (const projects::WslProjectGroup& group : list.wsl) {
      // The flag in the toggle and add messages tells the kinds apart: false goes with a
      // distribution name, true with an SSH host id. A distribution has no connection status and
      // no edit action, so both are left out.
      column.push_back(host_row(group.distro, std::nullopt, group.expanded,
                                HostRowMessages{ToggleSidebarGroup{false, group.distro},
                                                AddProjectForTarget{false, group.distro}, std::nullopt},
                                theme, kScale));
      if (group.expanded) add_project_rows(column, group.projects, panel, theme);
    }
  }
  if (!list.ssh.empty()) {
    column.push_back(section_header("SSH HOSTS", list.ssh.size(), theme, kScale));
    for (const projects::SshHostGroup& host : list.ssh) {
      column.push_back(
          host_row(host.name, host_status(catalog, host), host.expanded,
                   HostRowMessages{ToggleSidebarGroup{true, host.host_id},
                                   AddProjectForTarget{true, host.host_id}, EditSshHost{host.host_id}},
                   theme, kScale));
      // A collapsed group still shows its host row, so it can be opened again or given a project;
      // only the project rows are held back.
      if (host.expanded) add_project_rows(column, host.projects, panel, theme);
    }
  }
  const auto error_line = [&](const std::string& text) {
    column.push_back(
        runtime::ui::container(runtime::label(text, 10 * kScale, theme.color(theme::ThemeSlot::error)))
            .padding(8 * kScale));
  };
  // Problems stand below the groups and do not replace them, so the projects that could be listed
  // remain usable.
  if (catalog.catalog_problem) error_line(*catalog.catalog_problem);
  for (const std::string& warning : list.warnings) error_line(warning);
  // Looks at the groups alone, so this line can appear under a warning. The search text is trimmed
  // first: a field with only spaces counts as no search and gives "No projects configured".
  if (list.local.empty() && list.wsl.empty() && list.ssh.empty()) {
    const bool searching = !trim_unicode_white_space(panel.search_text).empty();
    column.push_back(runtime::ui::container(
                         runtime::fixed_label(searching ? "No matching projects" : "No projects configured",
                                              11 * kScale, theme.color(theme::ThemeSlot::text_muted)))
                         .padding(8 * kScale));
  }
  return runtime::ui::container(
             runtime::ui::column(std::move(column)).spacing(4 * kScale).width(element::Length::fill()))
      .width(element::Length::fill())
      .padding(element::Padding{0, 20 * kScale, 0, 4 * kScale});
}

}  // namespace

runtime::AppElement projects_panel(const catalog_state::ProjectCatalogState& catalog,
                                   const runtime::LookState& look, const runtime::WindowState& window) {
  // Filling the height gives the scroll area the room left in the panel, so a long list scrolls.
  runtime::AppElement body = runtime::ui::scrollable(panel_body(catalog, window.projects_panel, look.theme))
                                 .height(element::Length::fill());
  return runtime::sidebar_panel("Projects", header_actions(look.theme), std::move(body), look, kScale);
}

}  // namespace velbrin::project_catalog
