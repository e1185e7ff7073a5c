#include "agents/session_card.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "icons/icon_set.h"
#include "project_view/display_text.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/formatters.h"
#include "widget_style/button_styles.h"

namespace velbrin::view {
namespace {

constexpr std::int64_t kFileTimeAtUnixEpoch = 116'444'736'000'000'000;
constexpr std::int64_t kFileTimePerMs = 10'000;

icons::AgentIconKind icon_kind(pane_table::SessionKind kind) {
  return static_cast<icons::AgentIconKind>(static_cast<std::uint8_t>(kind));
}

std::string location_text(const app::SessionRow& row) {
  std::string text = row.location_kind == app::kSshLocation ? row.host_label + ":" + row.working_directory
                                                            : row.working_directory;
  if (row.location_note) text += " · " + *row.location_note;
  return text;
}

AppElement header(const app::SessionRow& row, const AgentCardContext& context) {
  const theme::ThemeTokens& theme = *context.theme;
  const float s = context.scale;
  const Color primary = theme.color(ThemeSlot::text_primary);
  const Color muted = theme.color(ThemeSlot::text_muted);
  std::vector<AppElement> lead;
  lead.push_back(
      row.attention.code == app::attention_code::kWorking
          ? shared_widgets::busy_indicator<app::AppMessage>(context.tick, theme, s)
          : shared_widgets::status_dot<app::AppMessage>(attention_tone(row.attention.code), theme, s));
  lead.push_back(icons::agent_icon<app::AppMessage>(icon_kind(row.kind), primary, 11 * s));
  lead.push_back(label(agent_card_title(row), 11 * s, primary));
  std::vector<AppElement> items;
  items.push_back(ui::row(std::move(lead)).spacing(4 * s).align_y(element::Align::center));
  if (row.location_kind == app::kSshLocation) {
    if (std::string host = ssh_host_part(row.host_label); !host.empty()) {
      items.push_back(
          ui::row(icons::server_icon<app::AppMessage>(muted, 11 * s), label(std::move(host), 11 * s, muted))
              .spacing(2 * s)
              .align_y(element::Align::center));
    }
  }
  items.push_back(ui::container(ui::text("")).width(Length::fill()));
  items.push_back(ui::row(icons::icon<app::AppMessage>(icons::kStopwatchSvg, muted, 11 * s),
                          label(running_time_label(row, context.now_ms), 11 * s, muted))
                      .spacing(2 * s)
                      .align_y(element::Align::center));
  AppElement box =
      ui::container(ui::row(std::move(items)).align_y(element::Align::center).width(Length::fill()))
          .width(Length::fill())
          .padding(Padding{0, 30 * s, 0, 0});
  std::string where = location_text(row);
  AppElement bubble = ui::container(label(std::move(where), 10 * s, primary))
                          .padding(Padding{2 * s, 4 * s, 2 * s, 4 * s})
                          .style(widget_style::rounded_box_style(theme.color(ThemeSlot::bg_overlay), 4 * s));
  return ui::tooltip(std::move(box), std::move(bubble), element::TooltipPosition::top, 0, 5);
}

// The selected card keeps its tint and accent border under the pointer too.
element::ButtonStyleFn card_style(const theme::ThemeTokens& theme, float s, bool selected) {
  const Color accent = theme.color(ThemeSlot::accent);
  return widget_style::highlight_button_style(element::with_alpha(accent, 0.14f), accent,
                                              theme.color(ThemeSlot::hover), 1 * s, 4 * s, selected);
}

AppElement chevron_layer(app::AppMessage actions, const AgentCardContext& context) {
  const theme::ThemeTokens& theme = *context.theme;
  const float s = context.scale;
  AppElement chevron =
      ui::container(icons::chevron_icon<app::AppMessage>(false, theme.color(ThemeSlot::text_muted), 14 * s))
          .width(26 * s)
          .height(26 * s)
          .center();
  AppElement button =
      ui::button(std::move(chevron))
          .padding(0)
          .style(widget_style::selectable_button_style(
              theme.color(ThemeSlot::accent), theme.color(ThemeSlot::text_primary),
              theme.color(ThemeSlot::hover), theme.color(ThemeSlot::text_muted), 4 * s, false))
          .on_press(std::move(actions));
  AppElement tip = shared_widgets::tooltip_tip<app::AppMessage>("Session actions", theme, s);
  return ui::container(ui::tooltip(std::move(button), std::move(tip), element::TooltipPosition::top, 0, 5))
      .width(Length::fill())
      .padding(Padding{4 * s, 4 * s, 0, 0})
      .align_x(element::Align::end)
      .align_y(element::Align::start);
}

}  // namespace

std::string agent_card_title(const app::SessionRow& row) {
  const auto& git = row.live_status.git;
  std::string title = git && git->worktree && !git->worktree_repo.empty()
                          ? git->worktree_repo
                          : std::string(project_view::path_last_component(row.working_directory));
  // Later sessions of the same place carry the number their tab shows.
  if (row.place_number > 1) title += " " + std::to_string(row.place_number);
  return title;
}

std::string ssh_host_part(std::string_view destination) {
  std::string_view host = trim_unicode_white_space(destination);
  if (const std::size_t at = host.find('@'); at != std::string_view::npos) host = host.substr(at + 1);
  return std::string(host);
}

std::string running_time_label(const app::SessionRow& row, std::int64_t now_ms) {
  std::int64_t until = now_ms * kFileTimePerMs + kFileTimeAtUnixEpoch;
  if (row.ended_at) until = std::min(until, *row.ended_at);
  return ui_text::elapsed_seconds_label(row.created_at, until);
}

std::uint8_t attention_tone(std::uint16_t code) {
  // Tones: 0 info, 1 warning, 2 success, 4 error, 5 muted.
  static constexpr std::uint8_t kTones[] = {4, 4, 0, 5, 1, 0, 2, 4, 5, 0};
  return code < std::size(kTones) ? kTones[code] : 5;
}

AppElement sidebar_status_view(const app::SessionRow& row, AgentCardMessages messages, AgentCardFlags flags,
                               const AgentCardContext& context) {
  const float s = context.scale;
  std::vector<AppElement> body;
  body.push_back(header(row, context));
  for (AppElement& line : agent_card_status_lines(row, context)) body.push_back(std::move(line));
  for (AppElement& line : agent_card_activity(row, {std::move(messages.toggle), flags.expanded}, context))
    body.push_back(std::move(line));
  AppElement card = ui::button(ui::container(ui::column(std::move(body)).spacing(2 * s).width(Length::fill()))
                                   .width(Length::fill())
                                   .padding(Padding{8 * s, 4 * s, 8 * s, 4 * s}))
                        .width(Length::fill())
                        .padding(0)
                        .style(card_style(*context.theme, s, flags.selected))
                        .on_press(std::move(messages.reveal));
  return ui::stack(std::move(card), chevron_layer(std::move(messages.actions), context));
}

}  // namespace velbrin::view
