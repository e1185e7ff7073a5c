#pragma once

// The toolkit's own look, used where a view sets no style function: a neutral dark theme with one
// primary colour.

#include "element/style.h"

namespace velbrin::element {

inline constexpr Color kDefaultText{0.92f, 0.92f, 0.93f, 1};
inline constexpr Color kDefaultPrimary{0.36f, 0.51f, 0.95f, 1};

ButtonStyle default_button_style(ButtonStatus status);  // the stock primary button, radius 2
TextInputStyle default_text_input_style(TextInputStatus status);
TextEditorStyle default_text_editor_style(TextInputStatus status);
ScrollableStyle default_scrollable_style(ScrollableStatus status);  // rounded rails, radius 2
SwitchStyle default_switch_style(SwitchStatus status);
MenuStyle default_menu_style();
ProgressBarStyle default_progress_bar_style();
RuleStyle default_rule_style();

}  // namespace velbrin::element
