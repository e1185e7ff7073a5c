#include "agents/launcher/menu_view.h"

#include <algorithm>
#include <optional>

#include "agents/agent_names.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launch_options_messages.h"
#include "agents/launcher/messages.h"
#include "icons/icon_set.h"
#include "panes/context_menu_view.h"
#include "ui_text/formatters.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/side_panel_geometry.h"
#include "workspace/status_bar.h"

namespace velbrin::view {
namespace {

constexpr float kPanelWidth = 260;
constexpr float kPanelMaxHeight = 560;
constexpr float kPanelTop = 72;
constexpr float kDefaultAnchorX = 286;
constexpr Padding kRowPadding{2, 4, 2, 4};
constexpr Padding kChoicePadding{2, 4, 2, 28};

// Colours of the menu, named once from the palette.
struct MenuColours {
  Color primary, secondary, muted, accent, error, hover, pressed;
  explicit MenuColours(const theme::ThemeTokens& p)
      : primary(p.color(ThemeSlot::text_primary)),
        secondary(p.color(ThemeSlot::text_secondary)),
        muted(p.color(ThemeSlot::text_muted)),
        accent(p.color(ThemeSlot::accent)),
        error(p.color(ThemeSlot::error)),
        hover(p.color(ThemeSlot::hover)),
        pressed(p.color(ThemeSlot::pressed)) {}
};

icons::AgentIconKind icon_kind(app::AgentKind agent) {
  switch (agent) {
    case app::AgentKind::Codex:
      return icons::AgentIconKind::codex;
    case app::AgentKind::OpenCode:
      return icons::AgentIconKind::open_code;
    case app::AgentKind::ClaudeCode:
      break;
  }
  return icons::AgentIconKind::claude_code;
}

AppElement agent_mark(app::AgentKind agent, Color colour, float size) {
  return icons::agent_icon<app::AppMessage>(icon_kind(agent), colour, size);
}

// A whole-width row button: no padding of its own, hover and press fills.
AppElement row_button(AppElement content, std::optional<app::AppMessage> message, const MenuColours& c) {
  return ui::button(std::move(content))
      .padding(Padding{})
      .width(Length::fill())
      .style(widget_style::hover_press_button_style(c.hover, c.pressed, c.primary, 1))
      .on_press_maybe(std::move(message));
}

// A small icon button: muted at rest, strong on a hover fill.
AppElement icon_button(AppElement icon, app::AppMessage message, const MenuColours& c) {
  return ui::button(ui::container(std::move(icon)).padding(Padding{2, 4, 2, 4}))
      .padding(Padding{})
      .style(widget_style::hover_emphasis_button_style(c.hover, c.primary, c.muted, 4))
      .on_press(std::move(message));
}

AppElement cross_button(app::AppMessage message, const MenuColours& c) {
  return icon_button(label("\u00d7", 11, c.muted), std::move(message), c);
}

AppElement gear_button(app::AppMessage message, const MenuColours& c) {
  return icon_button(icons::settings_icon<app::AppMessage>(c.muted), std::move(message), c);
}

AppElement chevron_button(bool expanded, app::AppMessage message, const MenuColours& c) {
  return icon_button(icons::chevron_icon<app::AppMessage>(expanded, c.muted, 14), std::move(message), c);
}

AppElement centred_row(std::vector<AppElement> items) {
  return ui::row(std::move(items)).spacing(2).align_y(element::Align::center);
}

AppElement menu_section_label(std::string_view english, const MenuColours& c) {
  return ui::container(fixed_label(english, 9, c.muted)).padding(Padding{2, 4, 0, 4});
}

// One agent choice under an unfolded row: the agent's button and its launch options gear.
AppElement choice_line(app::AgentKind agent, app::AppMessage launch, app::AppMessage options,
                       const MenuColours& c) {
  AppElement content =
      ui::container(centred_row(ui::list(agent_mark(agent, c.primary, 10),
                                         label(std::string(app::agent_display_name(agent)), 10, c.primary))))
          .padding(kChoicePadding);
  return centred_row(
      ui::list(row_button(std::move(content), std::move(launch), c), gear_button(std::move(options), c)));
}

// --- recent sessions -----------------------------------------------------------------------

AppElement badge(std::string text, const MenuColours& c) {
  return ui::container(label(std::move(text), 9, c.secondary))
      .padding(Padding{1, 2, 1, 2})
      .style(widget_style::rounded_fill_style(c.hover, 1));
}

AppElement recent_session_button(const app::RecentSessionRow& row, const MenuColours& c) {
  std::vector<AppElement> top;
  top.push_back(agent_mark(row.agent, c.primary, 11));
  top.push_back(label(row.project_name, 11, c.primary));
  if (row.target_label) top.push_back(label(*row.target_label, 9, c.muted));
  if (row.name) top.push_back(badge(*row.name, c));
  top.push_back(ui::horizontal_space());
  if (row.context_known) {
    top.push_back(label(ui_text::compact_count_label(row.context_used) + "/" +
                            ui_text::compact_count_label(row.context_limit),
                        9, c.muted));
  }
  top.push_back(label(row.age, 9, c.muted));
  std::vector<AppElement> lines;
  lines.push_back(centred_row(std::move(top)));
  if (row.ai_title) lines.push_back(label(*row.ai_title, 9, c.secondary));
  if (row.task) lines.push_back(label(*row.task, 9, c.secondary));
  return row_button(ui::column(std::move(lines)).spacing(2).padding(kRowPadding),
                    app::ResumeRecentLaunch{row.session_id}, c);
}

std::vector<AppElement> recent_content(const app::LauncherPanel& rows, const MenuColours& c) {
  std::vector<AppElement> column;
  if (rows.sessions.empty()) {
    column.push_back(ui::container(fixed_label("No recent sessions", 10, c.muted)).padding(4));
    return column;
  }
  for (const app::RecentSessionRow& row : rows.sessions) {
    app::ForgetRecentSession forget{row.project_id, row.project_name, row.agent, row.session_id};
    column.push_back(ui::row(ui::list(recent_session_button(row, c), cross_button(std::move(forget), c)))
                         .spacing(2)
                         .align_y(element::Align::center));
  }
  return column;
}

// --- new session ---------------------------------------------------------------------------

app::AppMessage folder_options(const app::RecentLocationRow& row, app::AgentKind agent) {
  return app::OpenLaunchOptions{app::launch_subject::Folder{row.path, row.target}, agent};
}

void add_location_block(std::vector<AppElement>& column, const app::RecentLocationRow& row, bool expanded,
                        const MenuColours& c) {
  std::vector<AppElement> content;
  content.push_back(row.missing ? label("\u00d7", 11, c.error) : agent_mark(row.agent, c.primary, 11));
  content.push_back(label(row.label, 11, row.missing ? c.muted : c.primary));
  if (row.target_label) content.push_back(label(*row.target_label, 9, c.muted));
  if (row.missing) content.push_back(fixed_label("missing", 9, c.error));
  std::optional<app::AppMessage> launch;
  if (!row.missing) launch = app::LaunchAgentInFolder{row.path, row.target, row.agent};
  std::vector<AppElement> line;
  line.push_back(
      row_button(ui::container(centred_row(std::move(content))).padding(kRowPadding), std::move(launch), c));
  if (!row.missing) {
    line.push_back(gear_button(folder_options(row, row.agent), c));
    line.push_back(chevron_button(expanded, app::ToggleLauncherLocationRow{row.path}, c));
  }
  line.push_back(cross_button(app::ForgetRecentLocation{row.path, row.target}, c));
  column.push_back(ui::row(std::move(line)).spacing(2));
  if (!expanded || row.missing) return;
  for (const app::AgentKind agent : row.agent_choices)
    column.push_back(choice_line(agent, app::LaunchAgentInFolder{row.path, row.target, agent},
                                 folder_options(row, agent), c));
}

app::AppMessage project_options(const app::LauncherProjectRow& row, app::AgentKind agent) {
  return app::OpenLaunchOptions{app::launch_subject::Project{row.id, row.name}, agent};
}

void add_project_block(std::vector<AppElement>& column, const app::LauncherProjectRow& row, bool expanded,
                       const MenuColours& c) {
  std::vector<AppElement> content;
  content.push_back(agent_mark(row.default_agent, c.primary, 11));
  content.push_back(label(row.name, 11, c.primary));
  if (row.target_label) content.push_back(label(*row.target_label, 9, c.muted));
  column.push_back(
      centred_row(ui::list(row_button(ui::container(centred_row(std::move(content))).padding(kRowPadding),
                                      app::LaunchAgentInProject{row.id, row.default_agent}, c),
                           gear_button(project_options(row, row.default_agent), c),
                           chevron_button(expanded, app::ToggleLauncherProjectRow{row.id}, c))));
  if (!expanded) return;
  for (const app::AgentKind agent : row.agent_choices)
    column.push_back(
        choice_line(agent, app::LaunchAgentInProject{row.id, agent}, project_options(row, agent), c));
}

// A launcher entry reads in the accent colour, as the menu's actions do.
AppElement launcher_menu_item(std::string_view english, std::optional<AppElement> icon,
                              app::AppMessage message, const MenuColours& c) {
  std::vector<AppElement> content;
  if (icon) content.push_back(std::move(*icon));
  content.push_back(fixed_label(english, 11, c.accent));
  return ui::button(ui::container(ui::row(std::move(content)).spacing(4).align_y(element::Align::center))
                        .padding(Padding{2, 4, 2, 4}))
      .padding(Padding{})
      .width(Length::fill())
      .style(widget_style::hover_press_button_style(c.hover, c.pressed, c.accent, 1))
      .on_press(std::move(message));
}

std::vector<AppElement> new_content(const app::LauncherOverlay& launcher, const LauncherEntries& entries,
                                    const theme::ThemeTokens& palette, const MenuColours& c) {
  const app::LauncherPanel& rows = *launcher.rows;
  std::vector<AppElement> column;
  if (!rows.locations.empty()) {
    column.push_back(menu_section_label("Recent locations", c));
    for (const app::RecentLocationRow& row : rows.locations)
      add_location_block(column, row, launcher.expanded_location == row.path, c);
    column.push_back(menu_separator(palette));
  }
  if (!rows.projects.empty()) {
    column.push_back(menu_section_label("Projects", c));
    for (const app::LauncherProjectRow& row : rows.projects)
      add_project_block(column, row, launcher.expanded_project == row.id, c);
    column.push_back(menu_separator(palette));
  }
  const auto server = [&] { return icons::server_icon<app::AppMessage>(c.accent, 11); };
  column.push_back(
      launcher_menu_item("\U0001F4C1  Local folder\u2026", std::nullopt, entries.local_folder, c));
  column.push_back(launcher_menu_item("\U0001F427  WSL folder\u2026", std::nullopt, entries.wsl_folder, c));
  column.push_back(launcher_menu_item("SSH host\u2026", server(), entries.ssh_host, c));
  column.push_back(launcher_menu_item("Join Live Session...",
                                      icons::share_icon<app::AppMessage>(c.accent, 11),
                                      entries.join_live_session, c));
  column.push_back(launcher_menu_item("Agent Bridge\u2026", server(), entries.agent_bridge, c));
  return column;
}

// Why the session pressed last did not start: the command that failed and its error, wrapped to
// the menu's width.
AppElement failure_note(const std::string& reason, const MenuColours& c) {
  const auto line = [](AppElement text) {
    return std::move(text).width(Length::fill()).wrapping(element::Wrapping::word_or_glyph);
  };
  return ui::container(ui::column(ui::list(line(fixed_label(actions::kSessionOpenFailed, 10, c.error)),
                                           line(label(reason, 10, c.secondary))))
                           .spacing(2))
      .padding(kRowPadding)
      .id("launcher-failure");
}

}  // namespace

AppElement launcher_menu_view(const app::LauncherOverlay& launcher, app::LauncherKind kind, float anchor_x,
                              app::AppMessage close, const LauncherEntries& entries,
                              const theme::ThemeTokens& palette) {
  const MenuColours c(palette);
  std::vector<AppElement> content = kind == app::LauncherKind::Recent
                                        ? recent_content(*launcher.rows, c)
                                        : new_content(launcher, entries, palette, c);
  if (launcher.failure) content.insert(content.begin(), failure_note(*launcher.failure, c));
  AppElement list =
      ui::scrollable(ui::container(ui::column(std::move(content)).spacing(2)).padding(Padding{0, 4, 0, 0}))
          .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10})
          .style(widget_style::overlay_scroll_style(c.muted));
  // As tall as its rows, and scrolled once they would reach the status bar.
  AppElement panel = ui::container(std::move(list))
                         .width(kPanelWidth)
                         .max_height(kPanelMaxHeight)
                         .padding(4)
                         .style(widget_style::plain_card_style(palette.color(ThemeSlot::bg_surface),
                                                               palette.color(ThemeSlot::border), 1, 8))
                         .id("launcher-menu");
  // Presses anywhere on the panel stay there: an inert row must not close the launcher.
  AppElement placed =
      ui::container(ui::opaque(std::move(panel)))
          .width(Length::fill())
          .height(Length::fill())
          .padding(Padding{kPanelTop, 0, kStatusBarHeight, std::max(anchor_x - kPanelWidth, 0.0f)})
          .align_x(element::Align::start)
          .align_y(element::Align::start);
  AppElement backdrop =
      ui::mouse_area(ui::container(ui::space()).width(Length::fill()).height(Length::fill()))
          .on_press(std::move(close));
  return ui::stack(std::move(backdrop), std::move(placed));
}

float launcher_menu_anchor_x(const app::WorkspaceState& workspace, app::WindowId window) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !side_panel_shown(found->second) ||
      found->second.side_panel_view != app::SidePanelView::AgentDock)
    return kDefaultAnchorX;
  return std::max(side_panel_width(found->second) + kSidePanelStripWidth - 8, 0.0f);
}

}  // namespace velbrin::view
