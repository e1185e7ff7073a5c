/*
 * Builds the find bar's elements from a find state and works out which terminal cells the bar
 * covers. open_find_bar_layer copies the state under the view's lock, picks the edge from that
 * copy and the visible lines, and lets find_bar build the elements. The input and buttons only
 * send messages that carry a terminal event and the pane; nothing here changes the find state. The
 * size constants feed both the layout in find_bar and the reckoning in find_bar_cover, so the two
 * stay in step only while both use them.
 */
#include "panes/find_bar.h"

#include <cmath>
#include <mutex>

#include "icons/icon_set.h"
#include "pane_state/selection_text.h"
#include "panes/messages.h"
#include "panes/pane_chrome.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::panes {
namespace {

// The option switches' pictograms, 24 box, stroke 2, drawn tinted.
constexpr std::string_view kCaseSensitiveSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M3 18 L7.5 6 L12 18 M4.7 14 H10.3"/><circle cx="17.5" cy="15" r="3"/><path d="M20.5 12 V18"/></svg>)";

constexpr std::string_view kRegexSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M17 3 V11 M13.5 5 L20.5 9 M20.5 5 L13.5 9"/><rect x="4" y="15" width="5" height="5" rx="1"/></svg>)";

constexpr float kGapToTerminal = 4;  // below the tab bar, or above the group's bottom edge
constexpr float kGapAtRight = 8;
constexpr float kBoxWidth = 320;
// The bar's height follows from its tallest item, the query input.
constexpr float kBoxPadding = 6;
// Set on the input explicitly, together with the line height and padding below, because
// find_bar_cover computes the bar's height from these numbers and not from the finished layout.
constexpr float kInputTextSize = 16;  // the toolkit's default
constexpr float kInputLineHeight = 1.3f;
constexpr float kInputPadding = 5;

// The pane travels with the event, so a click on the bar reaches the pane it was drawn for,
// whichever pane has the focus.
runtime::AppMessage find_message(dock::PaneId pane, runtime::TerminalEvent event) {
  return PaneTerminalEvent{std::move(event), pane};
}

// The switch keeps no state of its own. It draws the value passed in, and its message asks for a
// flip, so the new look appears once the find state has changed and the bar is built again.
runtime::AppElement option_switch(const runtime::LookState& look, std::string_view svg, std::string_view tip,
                                  bool on, runtime::AppMessage message) {
  runtime::AppElement icon =
      runtime::ui::svg(element::SvgHandle{svg}, 12, 12)
          .style(widget_style::svg_tint(
              runtime::token(look, on ? theme::ThemeSlot::accent : theme::ThemeSlot::text_secondary)));
  return shared_widgets::toggle_icon_button<runtime::AppMessage>(
      std::move(icon), ui_text::fixed_text(tip), on, std::move(message), look.theme, 3, 2, 12, 1);
}

runtime::AppElement step_button(const runtime::LookState& look, bool up, std::string_view tip,
                                runtime::AppMessage message) {
  return shared_widgets::icon_button<runtime::AppMessage>(
      icons::chevron_icon<runtime::AppMessage>(up, runtime::token(look, theme::ThemeSlot::text_secondary),
                                               12),
      ui_text::fixed_text(tip), std::move(message), look.theme, 3, 2, 12, 1);
}

// What the pane's grid shows now, at the view's scroll-back offset. View state, then screen.
pane_state::FindViewport find_viewport(const pane_table::PaneSession& session, std::uint32_t scroll_offset) {
  // The caller holds the view's lock, since the scroll offset belongs to the view. The length and
  // the grid size are read under one screen lock so that they agree.
  const auto& screen = session.terminal->screen();
  std::lock_guard lock(screen->mutex);
  const std::uint64_t history = pane_state::active_scrollback_length(screen->screen);
  return {history - std::min<std::uint64_t>(scroll_offset, history), screen->screen.rows,
          screen->screen.cols};
}

}  // namespace

// Matches are stored as spans with ids that count from 0, so the last span's id plus one is the
// number of matches. With span ids 0, 1, 1, 2 and the current index at 2, the text is "2 of 3".
std::string find_counter_text(const pane_state::FindState& find) {
  if (!find.matches.empty()) {
    // Spans of one match share its id; the count is of matches, not spans.
    const std::size_t count = find.matches.back().match_id + 1;
    // The index is checked against the list before use, so a missing or outdated current match
    // shows as 0 instead of reading past the end.
    const std::size_t current =
        find.current && *find.current < find.matches.size() ? find.matches[*find.current].match_id + 1 : 0;
    return ui_text::localized_text(std::to_string(current) + " of " + std::to_string(count));
  }
  // An empty query has not failed to find anything, so it shows no text.
  return find.query.empty() ? std::string{} : ui_text::fixed_text("No results");
}

runtime::AppElement find_bar(const runtime::LookState& look, dock::PaneId pane,
                             const pane_state::FindState& find, pane_state::FindBarEdge edge) {
  using namespace runtime::terminal_event;
  // The input shows the query from the find state, so each edit goes out as SetFindQuery and comes
  // back with the next build. Enter steps forward and Shift+Enter back. The id has to stay the one
  // open_find_bar focuses, or opening the bar would not put the cursor here.
  runtime::AppElement input =
      runtime::ui::text_input(ui_text::fixed_text("Find"), find.query)
          .size(kInputTextSize)
          .line_height(kInputLineHeight)
          .padding(kInputPadding)
          .id(std::string(kFindInputId))
          .style(widget_style::field_style(runtime::token(look, theme::ThemeSlot::error),
                                           runtime::token(look, theme::ThemeSlot::border_focus),
                                           runtime::token(look, theme::ThemeSlot::border),
                                           runtime::token(look, theme::ThemeSlot::bg_input), 4,
                                           runtime::token(look, theme::ThemeSlot::text_primary),
                                           runtime::token(look, theme::ThemeSlot::text_muted),
                                           runtime::token(look, theme::ThemeSlot::selection), false))
          .on_input([pane](std::string query) { return find_message(pane, SetFindQuery{std::move(query)}); })
          .on_submit(find_message(pane, FindNext{}))
          .on_shift_submit(find_message(pane, FindPrevious{}));
  runtime::AppElement close =
      runtime::ui::button(runtime::label("✕", 13, runtime::token(look, theme::ThemeSlot::text_muted)))
          .padding(2)
          .style(widget_style::hover_fill_button_style(
              element::with_alpha(runtime::token(look, theme::ThemeSlot::error), 0.45f),
              runtime::token(look, theme::ThemeSlot::text_muted), 4))
          .on_press(find_message(pane, CloseFind{}))
          .id("find-close");
  std::vector<runtime::AppElement> items;
  items.push_back(std::move(input));
  items.push_back(option_switch(look, kCaseSensitiveSvg, "Case sensitive", find.case_sensitive,
                                find_message(pane, ToggleFindCase{})));
  items.push_back(option_switch(look, kRegexSvg, "Regex", find.regular_expression,
                                find_message(pane, ToggleFindRegex{})));
  items.push_back(
      runtime::label(find_counter_text(find), 11, runtime::token(look, theme::ThemeSlot::text_secondary)));
  items.push_back(step_button(look, true, "Previous match", find_message(pane, FindPrevious{})));
  items.push_back(step_button(look, false, "Next match", find_message(pane, FindNext{})));
  items.push_back(std::move(close));
  // The error joins the same row after the close button. The box keeps its fixed width, which
  // find_bar_cover counts on, so the message takes its room from the other items.
  if (find.error) {
    items.push_back(runtime::label(ui_text::localized_text("regex: " + *find.error), 10,
                                   runtime::token(look, theme::ThemeSlot::error)));
  }
  runtime::AppElement box =
      runtime::ui::container(runtime::ui::row(std::move(items)).spacing(2).align_y(element::Align::center))
          .padding(kBoxPadding)
          .width(kBoxWidth)
          .style(widget_style::card_style(runtime::token(look, theme::ThemeSlot::bg_elevated),
                                          runtime::token(look, theme::ThemeSlot::border), 6))
          .id("find-bar");
  // The outer container fills the whole area and only places the box: always at the right, and at
  // the top or bottom by edge. The padding runs top, right, bottom, left, so the top placement
  // clears the tab bar and the bottom one only keeps its small gap.
  const bool top = edge == pane_state::FindBarEdge::top;
  return runtime::ui::container(std::move(box))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .align_x(element::Align::end)
      .align_y(top ? element::Align::start : element::Align::end)
      .padding(top ? element::Padding{kTabBarHeight + kGapToTerminal, kGapAtRight, 0, 0}
                   : element::Padding{0, kGapAtRight, kGapToTerminal, 0});
}

std::optional<runtime::AppElement> open_find_bar_layer(const runtime::PanesState& panes,
                                                       const runtime::LookState& look, dock::PaneId pane,
                                                       const pane_table::PaneSession* session) {
  if (!session || !session->view) return std::nullopt;
  // The find state is copied so that the elements can be built without holding the view's lock.
  std::optional<pane_state::FindState> find;
  pane_state::FindViewport viewport;
  {
    std::lock_guard lock(session->view->lock);
    find = session->view->find;
    // The view's lock is still held while find_viewport takes the screen's, the same order as in
    // the search code. Taking them the other way round could deadlock. Without a terminal the
    // viewport keeps its default values.
    if (find && session->terminal) viewport = find_viewport(*session, session->view->scroll_offset);
  }
  if (!find) return std::nullopt;
  return find_bar(look, pane, *find, pane_state::find_bar_edge(*find, viewport, find_bar_cover(panes)));
}

// Measures the bar from the edge of the terminal area and converts the result to rows and columns.
// The bar's position at top or bottom makes no difference, as the gap is the same at both.
pane_state::FindBarCover find_bar_cover(const runtime::PanesState& panes) {
  const auto cells = [](float covered, float cell) {
    // Rounded up because a partly covered cell can already hide text. A length that is not
    // positive, or a cell size not yet known, gives 0, which avoids a division by zero and a
    // negative number turned unsigned.
    return covered > 0 && cell > 0 ? static_cast<std::uint32_t>(std::ceil(covered / cell)) : 0u;
  };
  // Padding of the box, one text line and padding of the input: 12 + 20.8 + 10 = 42.8.
  const float bar_height = 2 * kBoxPadding + kInputTextSize * kInputLineHeight + 2 * kInputPadding;
  const auto [across, down] = panes.terminal_padding;
  // The terminal's own padding and the inset at its right hold no cells, so they are taken off
  // first. With padding 4 and cells 18 high, 4 + 42.8 - 4 = 42.8 covers 2.4 rows, counted as 3.
  // With an inset of 12 and cells 8 wide, 8 + 320 - 4 - 12 = 312 covers 39 columns.
  return {cells(kGapToTerminal + bar_height - down, panes.cell_size.height),
          cells(kGapAtRight + kBoxWidth - across - terminal_right_inset(panes), panes.cell_size.width)};
}

}  // namespace velbrin::panes
