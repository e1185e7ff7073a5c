#include "project_catalog/projects_panel.h"

#include "agents/session_history_messages.h"
#include "app_runtime/sidebar_panel.h"
#include "base/unicode_text.h"
#include "project_catalog/messages.h"
#include "project_catalog/panel_rows.h"

namespace velbrin::view {
namespace {

constexpr float kScale = 1;

void add_project_rows(std::vector<AppElement>& column, const std::vector<projects::ProjectRow>& rows,
                      const app::ProjectsPanelState& panel, const theme::ThemeTokens& theme) {
  for (const projects::ProjectRow& row : rows) {
    column.push_back(
        project_row(row.name, row.path,
                    ProjectRowMessages{app::OpenProjectRow{row.id}, app::ToggleProjectAgentMenu{row.id},
                                       app::OpenProjectSessions{row.id}, app::EditProject{row.id}},
                    theme, kScale));
    if (panel.agent_menu == row.id) column.push_back(agent_chooser_row(row.id, theme, kScale));
  }
}

HostStatus host_status(const app::ProjectCatalogState& catalog, const projects::SshHostGroup& host) {
  const auto& states = catalog.project_dialogs.host_states;
  const auto found = states.find(host.host_id);
  if (found == states.end()) return HostStatus{host.label};
  const app::HostConnection& last = found->second;
  const bool failed = last.state == app::HostConnectionState::Unreachable ||
                      last.state == app::HostConnectionState::AuthRequired;
  return HostStatus{host.label, last.state, failed ? last.message : std::string()};
}

AppElement header_actions(const theme::ThemeTokens& theme) {
  return ui::row(
             tooltip_icon_button("\u2315", "Search projects", app::ToggleSidebarSearch{}, theme, kScale,
                                 TipPlacement::Below),
             tooltip_icon_button("+P", "Add project", app::OpenAddProjectChooser{}, theme, kScale,
                                 TipPlacement::Below),
             tooltip_icon_button("+H", "Add SSH host", app::AddSshHost{}, theme, kScale, TipPlacement::Below))
      .spacing(2 * kScale);
}

AppElement search_field(const app::ProjectsPanelState& panel) {
  AppElement input = ui::text_input(ui_text::fixed_text("Search projects or hosts..."), panel.search_text)
                         .size(11 * kScale)
                         .padding(2 * kScale)
                         .width(Length::fill())
                         .id(kProjectSearchInputId)
                         .on_input([](std::string text) {
                           return app::AppMessage(app::SidebarSearchChanged{std::move(text)});
                         });
  return ui::container(std::move(input))
      .width(Length::fill())
      .padding(Padding{4 * kScale, 8 * kScale, 4 * kScale, 8 * kScale});
}

AppElement panel_body(const app::ProjectCatalogState& catalog, const app::ProjectsPanelState& panel,
                      const theme::ThemeTokens& theme) {
  const projects::ProjectGroups& list = panel.project_list;
  std::vector<AppElement> column;
  if (panel.search_visible) column.push_back(search_field(panel));
  if (!list.local.empty()) {
    column.push_back(section_header("LOCAL", list.local.size(), theme, kScale));
    add_project_rows(column, list.local, panel, theme);
  }
  if (!list.wsl.empty()) {
    column.push_back(section_header("WSL", list.wsl.size(), theme, kScale));
    for (const projects::WslProjectGroup& group : list.wsl) {
      column.push_back(host_row(group.distro, std::nullopt, group.expanded,
                                HostRowMessages{app::ToggleSidebarGroup{false, group.distro},
                                                app::AddProjectForTarget{false, group.distro}, std::nullopt},
                                theme, kScale));
      if (group.expanded) add_project_rows(column, group.projects, panel, theme);
    }
  }
  if (!list.ssh.empty()) {
    column.push_back(section_header("SSH HOSTS", list.ssh.size(), theme, kScale));
    for (const projects::SshHostGroup& host : list.ssh) {
      column.push_back(host_row(
          host.name, host_status(catalog, host), host.expanded,
          HostRowMessages{app::ToggleSidebarGroup{true, host.host_id},
                          app::AddProjectForTarget{true, host.host_id}, app::EditSshHost{host.host_id}},
          theme, kScale));
      if (host.expanded) add_project_rows(column, host.projects, panel, theme);
    }
  }
  for (const std::string& warning : list.warnings) {
    column.push_back(
        ui::container(label(warning, 10 * kScale, theme.color(ThemeSlot::error))).padding(8 * kScale));
  }
  if (list.local.empty() && list.wsl.empty() && list.ssh.empty()) {
    const bool searching = !trim_unicode_white_space(panel.search_text).empty();
    column.push_back(ui::container(fixed_label(searching ? "No matching projects" : "No projects configured",
                                               11 * kScale, theme.color(ThemeSlot::text_muted)))
                         .padding(8 * kScale));
  }
  return ui::container(ui::column(std::move(column)).spacing(4 * kScale).width(Length::fill()))
      .width(Length::fill())
      .padding(Padding{0, 20 * kScale, 0, 4 * kScale});
}

}  // namespace

AppElement projects_panel(const app::ProjectCatalogState& catalog, const app::LookState& look,
                          const app::WindowState& window) {
  AppElement body =
      ui::scrollable(panel_body(catalog, window.projects_panel, look.theme)).height(Length::fill());
  return sidebar_panel("Projects", header_actions(look.theme), std::move(body), look, kScale);
}

}  // namespace velbrin::view
