#pragma once

// The small builders every settings and dialog view uses: the standard single-line input, the
// dividers, and the size of a context menu.

#include <cstddef>
#include <string>

#include "element/builders.h"
#include "theme/tokens.h"
#include "widget_style/other_styles.h"

namespace velbrin::shared_widgets {

// The text size of a dialog's fields: the interface's own, not the toolkit's larger default.
inline constexpr float kFormFieldTextSize = 11;

// A single-line input with the toolkit's defaults (width fill, padding 5, line height 1.3) and
// no handlers; callers add handlers, size, width, padding and style.
template <class Msg>
element::Element<Msg> text_input_field(std::string placeholder, std::string value) {
  return element::Ui<Msg>::text_input(std::move(placeholder), std::move(value));
}

// One line across the available width in `border_subtle`.
template <class Msg>
element::Element<Msg> horizontal_divider(const theme::ThemeTokens& palette) {
  return element::Ui<Msg>::horizontal_rule(1).style(
      widget_style::rule_style(palette.color(theme::ThemeSlot::border_subtle)));
}

// The thin line between settings rows, in the theme's border colour.
template <class Msg>
element::Element<Msg> settings_row_separator(const theme::ThemeTokens& palette) {
  return element::Ui<Msg>::horizontal_rule(1).style(
      widget_style::snapped_rule_style(palette.color(theme::ThemeSlot::border)));
}

// The box a context menu of `items` entries and `separators` lines takes: entries 28 high and 2
// apart, separators 1 high (not scaled), padding 4, content 220 wide.
element::Size context_menu_size(std::size_t items, std::size_t separators, float scale);

}  // namespace velbrin::shared_widgets
