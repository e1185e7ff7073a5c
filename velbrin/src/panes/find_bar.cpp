#include "panes/find_bar.h"

#include <cmath>

#include "icons/icon_set.h"
#include "panes/pane_chrome.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::view {
namespace {

// The option switches' pictograms, 24 box, stroke 2, drawn tinted.
constexpr std::string_view kCaseSensitiveSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M3 18 L7.5 6 L12 18 M4.7 14 H10.3"/><circle cx="17.5" cy="15" r="3"/><path d="M20.5 12 V18"/></svg>)";

constexpr std::string_view kRegexSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M17 3 V11 M13.5 5 L20.5 9 M20.5 5 L13.5 9"/><rect x="4" y="15" width="5" height="5" rx="1"/></svg>)";

// The bar's height follows from its tallest item, the query input.
constexpr float kGapBelowTabBar = 4;
constexpr float kBoxPadding = 6;
constexpr float kInputTextSize = 16;  // the toolkit's default
constexpr float kInputLineHeight = 1.3f;
constexpr float kInputPadding = 5;

app::AppMessage find_message(dock::PaneId pane, app::TerminalEvent event) {
  return app::PaneTerminalEvent{std::move(event), pane};
}

AppElement option_switch(const app::App& app, std::string_view svg, std::string_view tip, bool on,
                         app::AppMessage message) {
  AppElement icon =
      ui::svg(element::SvgHandle{svg}, 12, 12)
          .style(widget_style::svg_tint(token(app, on ? ThemeSlot::accent : ThemeSlot::text_secondary)));
  return shared_widgets::toggle_icon_button<app::AppMessage>(std::move(icon), ui_text::fixed_text(tip), on,
                                                             std::move(message), app.theme, 3, 2, 12, 1);
}

AppElement step_button(const app::App& app, bool up, std::string_view tip, app::AppMessage message) {
  return shared_widgets::icon_button<app::AppMessage>(
      icons::chevron_icon<app::AppMessage>(up, token(app, ThemeSlot::text_secondary), 12),
      ui_text::fixed_text(tip), std::move(message), app.theme, 3, 2, 12, 1);
}

}  // namespace

std::string find_counter_text(const pane_state::FindState& find) {
  if (!find.matches.empty()) {
    // Spans of one match share its id; the count is of matches, not spans.
    const std::size_t count = find.matches.back().match_id + 1;
    const std::size_t current =
        find.current && *find.current < find.matches.size() ? find.matches[*find.current].match_id + 1 : 0;
    return ui_text::localized_text(std::to_string(current) + " of " + std::to_string(count));
  }
  return find.query.empty() ? std::string{} : ui_text::fixed_text("No results");
}

AppElement find_bar(const app::App& app, dock::PaneId pane, const pane_state::FindState& find) {
  using namespace app::terminal_event;
  AppElement input =
      ui::text_input(ui_text::fixed_text("Find"), find.query)
          .size(kInputTextSize)
          .line_height(kInputLineHeight)
          .padding(kInputPadding)
          .id(std::string(kFindInputId))
          .style(widget_style::field_style(token(app, ThemeSlot::error), token(app, ThemeSlot::border_focus),
                                           token(app, ThemeSlot::border), token(app, ThemeSlot::bg_input), 4,
                                           token(app, ThemeSlot::text_primary),
                                           token(app, ThemeSlot::text_muted),
                                           token(app, ThemeSlot::selection), false))
          .on_input([pane](std::string query) { return find_message(pane, SetFindQuery{std::move(query)}); })
          .on_submit(find_message(pane, FindNext{}))
          .on_shift_submit(find_message(pane, FindPrevious{}));
  AppElement close =
      ui::button(label("✕", 13, token(app, ThemeSlot::text_muted)))
          .padding(2)
          .style(widget_style::hover_fill_button_style(
              element::with_alpha(token(app, ThemeSlot::error), 0.45f), token(app, ThemeSlot::text_muted), 4))
          .on_press(find_message(pane, CloseFind{}))
          .id("find-close");
  std::vector<AppElement> items;
  items.push_back(std::move(input));
  items.push_back(option_switch(app, kCaseSensitiveSvg, "Case sensitive", find.case_sensitive,
                                find_message(pane, ToggleFindCase{})));
  items.push_back(
      option_switch(app, kRegexSvg, "Regex", find.regular_expression, find_message(pane, ToggleFindRegex{})));
  items.push_back(label(find_counter_text(find), 11, token(app, ThemeSlot::text_secondary)));
  items.push_back(step_button(app, true, "Previous match", find_message(pane, FindPrevious{})));
  items.push_back(step_button(app, false, "Next match", find_message(pane, FindNext{})));
  items.push_back(std::move(close));
  if (find.error) {
    items.push_back(
        label(ui_text::localized_text("regex: " + *find.error), 10, token(app, ThemeSlot::error)));
  }
  AppElement box = ui::container(ui::row(std::move(items)).spacing(2).align_y(element::Align::center))
                       .padding(kBoxPadding)
                       .width(320)
                       .style(widget_style::card_style(token(app, ThemeSlot::bg_elevated),
                                                       token(app, ThemeSlot::border), 6))
                       .id("find-bar");
  return ui::container(std::move(box))
      .width(Length::fill())
      .height(Length::fill())
      .align_x(element::Align::end)
      .align_y(element::Align::start)
      .padding(Padding{kTabBarHeight + kGapBelowTabBar, 8, 0, 0});
}

std::uint32_t rows_under_find_bar(const app::App& app) {
  const float bar_height = 2 * kBoxPadding + kInputTextSize * kInputLineHeight + 2 * kInputPadding;
  const float covered = kGapBelowTabBar + bar_height - app.terminal_padding[1];
  if (covered <= 0 || !(app.cell_size.height > 0)) return 0;
  return static_cast<std::uint32_t>(std::ceil(covered / app.cell_size.height));
}

}  // namespace velbrin::view
