/*
 * Turns the palette state into one scrollable column and keeps nothing between calls, so what is
 * shown depends on the arguments alone. The column takes the search field first, then the loading
 * line, then each group's header, rows and "more" line. Controls change nothing themselves: a
 * press or an edit goes out as a message, and the change shows once the list is built again from
 * the updated state. Groups are named in messages by the number of their agent, sessions by a full
 * copy.
 */
#include "agents/session_history_list.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "agent_state/agent_names.h"
#include "agents/session_history_messages.h"
#include "icons/icon_set.h"
#include "panes/session_rows.h"
#include "textutil/utf32.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::agents {
namespace {

// One character per frame, picked by spinner_frame % 4 below; the 4 must follow the length of this
// string.
constexpr std::string_view kSpinner = "|/-\\";
// The values run top, right, bottom, left. kMorePadding has the same left inset of 32 as a session
// row, which lines "+ N more" up with the titles' markers.
constexpr element::Padding kLinePadding{2, 4, 2, 16};
constexpr element::Padding kMorePadding{2, 8, 2, 32};

struct ListColours {
  element::Color primary, secondary, muted, accent, hover, pressed;
  explicit ListColours(const theme::ThemeTokens& p)
      : primary(p.color(theme::ThemeSlot::text_primary)),
        secondary(p.color(theme::ThemeSlot::text_secondary)),
        muted(p.color(theme::ThemeSlot::text_muted)),
        accent(p.color(theme::ThemeSlot::accent)),
        hover(p.color(theme::ThemeSlot::hover)),
        pressed(p.color(theme::ThemeSlot::pressed)) {}
};

// The cast goes by number, so both enums must give each agent the same value; reordering only one
// of them would show wrong icons.
icons::AgentIconKind icon_of(session::AgentKind agent) { return static_cast<icons::AgentIconKind>(agent); }

// Gives "" when the time is missing, negative or has no file time, and the row then shows no age.
std::string age_label(const agent_state::AgentSession& session) {
  const std::optional<std::int64_t> ms = session.updated_at_ms;
  const std::optional<std::int64_t> file_time =
      ms && *ms >= 0 ? panes::unix_ms_to_file_time(*ms) : std::nullopt;
  if (!file_time) return "";
  return ui_text::time_ago_label(ui_text::FileTime::from_value(*file_time));
}

// The button's own padding is zero, so the padding the callers put around the content lies inside
// the pressable area and the whole width reacts. Callers add the id to the returned element.
runtime::AppElement wide_button(runtime::AppElement content, runtime::AppMessage message,
                                element::ButtonStyleFn style) {
  return runtime::ui::button(std::move(content))
      .padding(element::Padding{})
      .width(element::Length::fill())
      .style(std::move(style))
      .on_press(std::move(message));
}

// The field shows the query held in the state, so typed text stays visible only if
// ProjectSessionSearchChanged is stored and passed back in as the query.
runtime::AppElement search_field(const std::string& query, const theme::ThemeTokens& theme) {
  runtime::AppElement input =
      runtime::ui::text_input(ui_text::fixed_text("Search sessions..."), query)
          .id("session-history-search")
          .size(11)
          .padding(2)
          .style(widget_style::palette_field_style(
              theme, theme.color(theme::ThemeSlot::border_focus), theme.color(theme::ThemeSlot::border),
              theme.color(theme::ThemeSlot::bg_input), theme.color(theme::ThemeSlot::text_primary),
              theme.color(theme::ThemeSlot::text_muted), 4))
          .on_input([](std::string text) {
            return runtime::AppMessage(ProjectSessionSearchChanged{std::move(text)});
          });
  return runtime::ui::container(std::move(input)).padding(element::Padding{0, 8, 4, 8});
}

runtime::AppElement group_header(const agent_state::SessionGroup& group, const ListColours& c) {
  const auto kind = static_cast<std::uint8_t>(group.agent);
  runtime::AppElement row =
      runtime::ui::container(
          runtime::ui::row(
              runtime::label(group.expanded ? "\u25bc" : "\u25b6", 9, c.primary),
              icons::agent_icon<runtime::AppMessage>(icon_of(group.agent), c.primary, 11),
              runtime::label(std::string(agent_state::agent_display_name(group.agent)), 11, c.primary))
              .spacing(5)
              .align_y(element::Align::center))
          .padding(kLinePadding);
  return wide_button(std::move(row), ToggleSessionGroup{kind},
                     widget_style::hover_press_button_style(c.hover, c.pressed, c.primary, 1))
      .id(fmt::format("session-group-{}", kind));
}

// Launched and current are independent marks. Launched fills the dot, current gives the row its
// backdrop, and either one turns the dot to the accent colour: a current session that was not
// launched has a hollow accent dot on a backdrop.
runtime::AppElement session_row(const agent_state::AgentSession& session, bool launched, bool current,
                                const ListColours& c) {
  const element::Color marker = current || launched ? c.accent : c.secondary;
  runtime::AppElement row =
      runtime::ui::container(
          runtime::ui::row(runtime::label(launched ? "\u25cf" : "\u25cb", 10, marker),
                           runtime::label(session.title, 11, c.primary).width(element::Length::fill()),
                           runtime::label(session_size_label(session.size_bytes), 10, c.secondary),
                           runtime::label(age_label(session), 10, c.secondary))
              .spacing(4))
          .padding(element::Padding{2, 8, 2, 32});
  element::ButtonStyleFn style =
      current ? widget_style::backdrop_button_style(c.hover, c.hover, c.pressed, c.primary, 1)
              : widget_style::hover_press_button_style(c.hover, c.pressed, c.primary, 1);
  return wide_button(std::move(row), OpenProjectSession{session}, std::move(style))
      .id("session-history-row-" + session.id);
}

// Call it only for groups with more than kHistoryRowsShown sessions. The subtraction is unsigned:
// 23 sessions give "+ 13 more", but 9 would wrap round to a huge count.
runtime::AppElement more_row(const agent_state::SessionGroup& group, const ListColours& c) {
  const std::string text =
      group.show_all
          ? ui_text::fixed_text("Show less")
          : ui_text::localized_text(fmt::format("+ {} more", group.sessions.size() - kHistoryRowsShown));
  return wide_button(runtime::ui::container(runtime::label(text, 10, c.secondary)).padding(kMorePadding),
                     ToggleSessionGroupShowAll{static_cast<std::uint8_t>(group.agent)},
                     widget_style::hover_press_button_style(c.hover, c.pressed, c.secondary, 1))
      .id(fmt::format("session-group-more-{}", static_cast<int>(group.agent)));
}

}  // namespace

// Bytes and K are whole numbers cut down, not rounded: 1536 bytes read "1K" and 1048575 read
// "1023K". From 1048576 on there is one decimal: 1572864 bytes are 1536 KiB, which is "1.5M".
std::string session_size_label(std::uint64_t size_bytes) {
  if (size_bytes == 0) return "";
  if (size_bytes < 1024) return fmt::format("{}B", size_bytes);
  if (size_bytes < 1024 * 1024) return fmt::format("{}K", size_bytes / 1024);
  // The KiB count is capped at the largest 32-bit value, so sizes of about 4 TiB and more share
  // one label.
  const std::uint64_t kib =
      std::min<std::uint64_t>(size_bytes / 1024, std::numeric_limits<std::uint32_t>::max());
  return fmt::format("{:.1f}M", static_cast<double>(kib) / 1024.0);
}

// Both sides become UTF-32 before the search, so a match compares whole characters and cannot
// begin inside a multi-byte one.
bool session_title_matches(const std::string& title, const std::string& query) {
  if (query.empty()) return true;
  return textutil::lowercase_chars(title).find(textutil::lowercase_chars(query)) != std::u32string::npos;
}

runtime::AppElement session_history_list(const agent_state::SessionHistoryPalette& history,
                                         const std::unordered_set<std::string>& launched_ids,
                                         const std::optional<std::string>& current_id,
                                         std::uint64_t spinner_frame, const theme::ThemeTokens& theme) {
  const ListColours c(theme);
  // Text left over in a hidden search field does not filter; both conditions are needed.
  const bool filtering = history.search_visible && !history.search_text.empty();
  std::vector<runtime::AppElement> column;
  if (history.search_visible) column.push_back(search_field(history.search_text, theme));
  bool any_match = false;
  if (history.loading) {
    column.push_back(
        runtime::ui::container(
            runtime::ui::row(runtime::label(std::string(1, kSpinner[spinner_frame % 4]), 11, c.secondary),
                             runtime::label(ui_text::fixed_text("Loading sessions…"), 11, c.secondary))
                .spacing(4))
            .padding(kLinePadding));
  }
  for (const agent_state::SessionGroup& group : history.groups) {
    // Pointers into history.groups, which outlives this call. They spare a copy of every session
    // just to filter and cut the list.
    std::vector<const agent_state::AgentSession*> rows;
    for (const agent_state::AgentSession& session : group.sessions)
      if (!filtering || session_title_matches(session.title, history.search_text)) rows.push_back(&session);
    // Counted before the skip below, so matches in groups held back by loading still suppress the
    // "No sessions found" line.
    any_match = any_match || !rows.empty();
    if (history.loading || (filtering && rows.empty())) continue;
    column.push_back(group_header(group, c));
    // A filter overrides the group's own state: collapsed groups open and the row limit does not
    // apply, so no match stays out of sight.
    if (!filtering && !group.expanded) continue;
    // Unfiltered, rows holds the whole group here. With 12 sessions the first 10 stay and the line
    // below reads "+ 2 more"; with exactly 10 nothing is cut and no such line appears.
    if (!filtering && !group.show_all && rows.size() > kHistoryRowsShown) rows.resize(kHistoryRowsShown);
    for (const agent_state::AgentSession* session : rows)
      column.push_back(
          session_row(*session, launched_ids.contains(session->id), current_id == session->id, c));
    // Tests the group's full size, because rows may just have been cut to the limit. The line also
    // stays when show_all is on, as it is then the "Show less" control.
    if (!filtering && group.sessions.size() > kHistoryRowsShown) column.push_back(more_row(group, c));
  }
  if (filtering && !any_match)
    column.push_back(
        runtime::ui::container(runtime::fixed_label("No sessions found", 11, c.secondary)).padding(8));
  return runtime::ui::scrollable(runtime::ui::column(std::move(column)).width(element::Length::fill()))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .style(widget_style::overlay_scroll_style(c.muted))
      .id("session-history-list");
}

}  // namespace velbrin::agents
