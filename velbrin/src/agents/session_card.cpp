/*
 * Builds a session's card as two stacked layers: a full-width button holding the header, status
 * lines and activity, and over it a chevron with its own message. The view reads only the row,
 * flags and context it is given, and the messages it carries are moved into the elements, so a
 * card is built afresh from each set. Title, host, running time and tone are worked out by small
 * functions that need no widgets. Every size is multiplied by the context's scale.
 */
#include "agents/session_card.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "icons/icon_set.h"
#include "project_view/display_text.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/formatters.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"

namespace velbrin::agents {
namespace {

// The cast goes by number, so both enums must give the same agent the same value; a kind added or
// reordered in one needs the same change in the other.
icons::AgentIconKind icon_kind(pane_table::SessionKind kind) {
  return static_cast<icons::AgentIconKind>(static_cast<std::uint8_t>(kind));
}

// Keeps the user part that the header drops: host label "me@box" and folder "/srv/app" give
// "me@box:/srv/app" here, while the header shows "box".
std::string location_text(const agent_state::SessionRow& row) {
  std::string text = row.location_kind == agent_state::kSshLocation
                         ? row.host_label + ":" + row.working_directory
                         : row.working_directory;
  if (row.location_note) text += " · " + *row.location_note;
  return text;
}

runtime::AppElement header(const agent_state::SessionRow& row, const AgentCardContext& context) {
  const theme::ThemeTokens& theme = *context.theme;
  const float s = context.scale;
  const element::Color primary = theme.color(theme::ThemeSlot::text_primary);
  const element::Color muted = theme.color(theme::ThemeSlot::text_muted);
  std::vector<runtime::AppElement> lead;
  // The working code is tested before any tone is looked up, so `attention_tone` has no say while
  // the session works.
  lead.push_back(
      row.attention.code == agent_state::attention_code::kWorking
          ? shared_widgets::busy_indicator<runtime::AppMessage>(context.tick, theme, s)
          : shared_widgets::status_dot<runtime::AppMessage>(attention_tone(row.attention.code), theme, s));
  lead.push_back(icons::agent_icon<runtime::AppMessage>(icon_kind(row.kind), primary, 11 * s));
  lead.push_back(runtime::label(agent_card_title(row), 11 * s, primary));
  std::vector<runtime::AppElement> items;
  items.push_back(runtime::ui::row(std::move(lead)).spacing(4 * s).align_y(element::Align::center));
  if (row.location_kind == agent_state::kSshLocation) {
    // A label such as "user@" leaves an empty host; icon and text are then both left out, so no
    // server icon stands alone.
    if (std::string host = ssh_host_part(row.host_label); !host.empty()) {
      items.push_back(runtime::ui::row(icons::server_icon<runtime::AppMessage>(muted, 11 * s),
                                       runtime::label(std::move(host), 11 * s, muted))
                          .spacing(2 * s)
                          .align_y(element::Align::center));
    }
  }
  // The empty container takes up the spare width and so pushes the stopwatch and running time to
  // the right end.
  items.push_back(runtime::ui::container(runtime::ui::text("")).width(element::Length::fill()));
  items.push_back(runtime::ui::row(icons::icon<runtime::AppMessage>(icons::kStopwatchSvg, muted, 11 * s),
                                   runtime::label(running_time_label(row, context.now_ms), 11 * s, muted))
                      .spacing(2 * s)
                      .align_y(element::Align::center));
  // The right padding keeps the running time from under the chevron, which lies over the card: 26
  // wide plus its margin of 4 makes 30. Change these numbers together.
  runtime::AppElement box =
      runtime::ui::container(
          runtime::ui::row(std::move(items)).align_y(element::Align::center).width(element::Length::fill()))
          .width(element::Length::fill())
          .padding(element::Padding{0, 30 * s, 0, 0});
  std::string where = location_text(row);
  runtime::AppElement bubble =
      runtime::ui::container(runtime::label(std::move(where), 10 * s, primary))
          .padding(element::Padding{2 * s, 4 * s, 2 * s, 4 * s})
          .style(widget_style::rounded_box_style(theme.color(theme::ThemeSlot::bg_overlay), 4 * s));
  return runtime::ui::tooltip(std::move(box), std::move(bubble), element::TooltipPosition::top, 0, 5);
}

// The selected card keeps its tint and accent border under the pointer too.
element::ButtonStyleFn card_style(const theme::ThemeTokens& theme, float s, bool selected) {
  const element::Color accent = theme.color(theme::ThemeSlot::accent);
  return widget_style::highlight_button_style(element::with_alpha(accent, 0.14f), accent,
                                              theme.color(theme::ThemeSlot::hover), 1 * s, 4 * s, selected);
}

// Fills the card's width so that the button can be aligned to its right end, 4 in from the top and
// right. It is a sibling of the card's button, not a child, which lets it carry a message of its
// own.
runtime::AppElement chevron_layer(runtime::AppMessage actions, const AgentCardContext& context) {
  const theme::ThemeTokens& theme = *context.theme;
  const float s = context.scale;
  runtime::AppElement chevron =
      runtime::ui::container(
          icons::chevron_icon<runtime::AppMessage>(false, theme.color(theme::ThemeSlot::text_muted), 14 * s))
          .width(26 * s)
          .height(26 * s)
          .center();
  runtime::AppElement button =
      runtime::ui::button(std::move(chevron))
          .padding(0)
          .style(widget_style::selectable_button_style(
              theme.color(theme::ThemeSlot::accent), theme.color(theme::ThemeSlot::text_primary),
              theme.color(theme::ThemeSlot::hover), theme.color(theme::ThemeSlot::text_muted), 4 * s, false))
          .on_press(std::move(actions));
  runtime::AppElement tip = shared_widgets::tooltip_tip<runtime::AppMessage>("Session actions", theme, s);
  return runtime::ui::container(
             runtime::ui::tooltip(std::move(button), std::move(tip), element::TooltipPosition::top, 0, 5))
      .width(element::Length::fill())
      .padding(element::Padding{4 * s, 4 * s, 0, 0})
      .align_x(element::Align::end)
      .align_y(element::Align::start);
}

}  // namespace

// A worktree with an empty repository name falls back to the folder's last part. Place number 1
// adds nothing, so two sessions in "/srv/app" read "app" and "app 2".
std::string agent_card_title(const agent_state::SessionRow& row) {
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
  // Cuts at the first '@', so "a@b@c" gives "b@c"; text without one is returned whole. Trimming
  // comes before the cut, so white space right after the '@' stays.
  if (const std::size_t at = host.find('@'); at != std::string_view::npos) host = host.substr(at + 1);
  return std::string(host);
}

std::string running_time_label(const agent_state::SessionRow& row, std::int64_t now_ms) {
  // Brings the Unix milliseconds to the scale and epoch of the row's own times, so that it can be
  // compared with `ended_at` and measured from `created_at`.
  std::int64_t until = now_ms * ui_text::kFileTimePerMs + ui_text::kUnixEpochFileTime;
  // The smaller value stops the clock at the end: a session that ran 59 seconds still reads "59s"
  // an hour later. An end time ahead of now doesn't lengthen it.
  if (row.ended_at) until = std::min(until, *row.ended_at);
  return ui_text::elapsed_seconds_label(row.created_at, until);
}

// The table is indexed by the code itself, so its order must follow the attention codes. Code 4
// gives 1 (warning) and code 6 gives 2 (success); from 10 on, past the table's end, the result is
// 5 (muted).
std::uint8_t attention_tone(std::uint16_t code) {
  // Tones: 0 info, 1 warning, 2 success, 4 error, 5 muted.
  static constexpr std::uint8_t kTones[] = {4, 4, 0, 5, 1, 0, 2, 4, 5, 0};
  return code < std::size(kTones) ? kTones[code] : 5;
}

// Takes the messages by value because each is moved into one element: toggle into the activity
// lines, reveal into the card, actions into the chevron. None may be used a second time here, as
// it would already have been moved from.
runtime::AppElement sidebar_status_view(const agent_state::SessionRow& row, AgentCardMessages messages,
                                        AgentCardFlags flags, const AgentCardContext& context) {
  const float s = context.scale;
  std::vector<runtime::AppElement> body;
  body.push_back(header(row, context));
  for (runtime::AppElement& line : agent_card_status_lines(row, context)) body.push_back(std::move(line));
  for (runtime::AppElement& line :
       agent_card_activity(row, {std::move(messages.toggle), flags.expanded}, context))
    body.push_back(std::move(line));
  runtime::AppElement card =
      runtime::ui::button(
          runtime::ui::container(
              runtime::ui::column(std::move(body)).spacing(2 * s).width(element::Length::fill()))
              .width(element::Length::fill())
              .padding(element::Padding{8 * s, 4 * s, 8 * s, 4 * s}))
          .width(element::Length::fill())
          .padding(0)
          .style(card_style(*context.theme, s, flags.selected))
          .on_press(std::move(messages.reveal));
  // The second element is the upper layer, so the chevron has to come after the card to be drawn
  // over it.
  return runtime::ui::stack(std::move(card), chevron_layer(std::move(messages.actions), context));
}

}  // namespace velbrin::agents
