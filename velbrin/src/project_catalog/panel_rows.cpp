#include "project_catalog/panel_rows.h"

#include "project_catalog/field_mappers.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

struct StateLook {
  std::string_view label;
  std::uint8_t tone = 5;
};

StateLook state_look(app::HostConnectionState state) {
  switch (state) {
    case app::HostConnectionState::Testing:
      return {"Testing", 1};
    case app::HostConnectionState::Connected:
      return {"Connected", 0};
    case app::HostConnectionState::Unreachable:
      return {"Unreachable", 4};
    case app::HostConnectionState::AuthRequired:
      return {"Auth required", 1};
    case app::HostConnectionState::Untested:
      break;
  }
  return {"", 5};
}

AppElement text_in(std::string text, float size) {
  return ui::text(std::move(text)).size(size).line_height(1.3f);
}

}  // namespace

std::string_view host_state_label(app::HostConnectionState state) { return state_look(state).label; }
std::uint8_t host_state_tone(app::HostConnectionState state) { return state_look(state).tone; }

std::string host_status_line(const HostStatus& status) {
  const std::string_view label = host_state_label(status.state);
  if (label.empty()) return status.address;
  return status.address + "  \u00b7  " + ui_text::fixed_text(label);
}

AppElement tooltip_icon_button(std::string_view icon, std::string_view tip, app::AppMessage message,
                               const theme::ThemeTokens& theme, float s, TipPlacement placement) {
  AppElement glyph =
      ui::container(text_in(std::string(icon), 10 * s)).width(Length::fill()).height(Length::fill()).center();
  AppElement button =
      ui::button(std::move(glyph))
          .width(24 * s)
          .height(24 * s)
          .padding(0)
          .style(widget_style::selectable_button_style(
              theme.color(ThemeSlot::accent), theme.color(ThemeSlot::text_primary),
              theme.color(ThemeSlot::hover), theme.color(ThemeSlot::text_muted), 4 * s, false))
          .on_press(std::move(message));
  return ui::tooltip(
      std::move(button), shared_widgets::tooltip_tip<app::AppMessage>(std::string(tip), theme, s),
      placement == TipPlacement::Above ? element::TooltipPosition::top : element::TooltipPosition::bottom, 0,
      5);
}

AppElement section_header(std::string_view english, std::uint64_t count, const theme::ThemeTokens& theme,
                          float s) {
  AppElement name = label(ui_text::fixed_text(english), 10 * s, theme.color(ThemeSlot::text_secondary));
  AppElement number = ui::container(label(std::to_string(count), 9 * s, theme.color(ThemeSlot::text_muted)))
                          .padding(Padding{0, 4 * s, 0, 4 * s});
  return ui::container(ui::row(std::move(name), std::move(number)).align_y(element::Align::center))
      .padding(Padding{12 * s, 8 * s, 4 * s, 4 * s});
}

AppElement project_row(const std::string& title, const std::string& detail, ProjectRowMessages messages,
                       const theme::ThemeTokens& theme, float s) {
  // A long name or path is cut to the row's room, never drawn on under its buttons; a path in its
  // middle, keeping its root and its last folder.
  AppElement lines =
      ui::column(
          text_in(title, 12 * s).wrapping(element::Wrapping::elide),
          label(detail, 10 * s, theme.color(ThemeSlot::text_muted)).wrapping(element::Wrapping::elide_middle))
          .spacing(2 * s);
  AppElement main = ui::button(std::move(lines))
                        .width(Length::fill())
                        .padding(Padding{4 * s, 8 * s, 4 * s, 24 * s})
                        .style(widget_style::palette_hover_button_style(theme, s))
                        .on_press(std::move(messages.open));
  return ui::row(std::move(main),
                 tooltip_icon_button("\u25f7", "Session history", std::move(messages.history), theme, s,
                                     TipPlacement::Above),
                 tooltip_icon_button("\u25be", "Choose agent", std::move(messages.choose_agent), theme, s,
                                     TipPlacement::Above),
                 tooltip_icon_button("\u00b7\u00b7\u00b7", "Edit project", std::move(messages.edit), theme, s,
                                     TipPlacement::Above))
      .spacing(2 * s)
      .align_y(element::Align::center);
}

AppElement agent_chooser_row(const std::string& project, const theme::ThemeTokens& theme, float s) {
  struct Chip {
    std::string_view name;
    app::AgentKind agent;
  };
  constexpr Chip kChips[] = {{"Claude", app::AgentKind::ClaudeCode},
                             {"Codex", app::AgentKind::Codex},
                             {"OpenCode", app::AgentKind::OpenCode}};
  std::vector<AppElement> chips;
  for (const Chip& chip : kChips) {
    chips.push_back(ui::button(label(std::string(chip.name), 9 * s, theme.color(ThemeSlot::text_secondary)))
                        .padding(Padding{2 * s, 4 * s, 2 * s, 4 * s})
                        .style(widget_style::agent_chip_style(theme.color(ThemeSlot::hover),
                                                              theme.color(ThemeSlot::bg_elevated),
                                                              theme.color(ThemeSlot::border_subtle), s))
                        .on_press(agent_launch_chip_message(project, chip.agent)));
  }
  return ui::container(ui::row(std::move(chips)).spacing(2 * s)).padding(Padding{0, 8 * s, 2 * s, 24 * s});
}

AppElement host_row(const std::string& name, const std::optional<HostStatus>& status, bool expanded,
                    HostRowMessages messages, const theme::ThemeTokens& theme, float s) {
  std::vector<AppElement> lines;
  lines.push_back(text_in(name, 12 * s));
  if (status) lines.push_back(label(host_status_line(*status), 10 * s, theme.color(ThemeSlot::text_muted)));
  if (status && expanded && !status->failure.empty())
    lines.push_back(label(status->failure, 10 * s, theme.color(ThemeSlot::error)));
  std::vector<AppElement> inner;
  inner.push_back(ui::container(ui::text(expanded ? "\u2304" : "\u203a").line_height(1.3f)).width(14));
  if (status)
    inner.push_back(shared_widgets::status_dot<app::AppMessage>(host_state_tone(status->state), theme, s));
  inner.push_back(ui::column(std::move(lines)).spacing(2 * s));
  AppElement main = ui::button(ui::row(std::move(inner)).spacing(4 * s).align_y(element::Align::center))
                        .width(Length::fill())
                        .padding(4 * s)
                        .style(widget_style::palette_hover_button_style(theme, s))
                        .on_press(std::move(messages.toggle));
  std::vector<AppElement> row;
  row.push_back(std::move(main));
  if (messages.add_project)
    row.push_back(tooltip_icon_button("+", "Add project", std::move(*messages.add_project), theme, s,
                                      TipPlacement::Above));
  if (messages.edit)
    row.push_back(tooltip_icon_button("\u00b7\u00b7\u00b7", "Edit host", std::move(*messages.edit), theme, s,
                                      TipPlacement::Above));
  return ui::row(std::move(row)).spacing(2 * s).align_y(element::Align::center);
}

}  // namespace velbrin::view
