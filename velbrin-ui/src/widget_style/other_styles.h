#pragma once

// Looks of rules, SVG icons, progress bars, drop-down menus, switches and scrollables.

#include "element/style.h"
#include "theme/tokens.h"

namespace velbrin::widget_style {

using element::Color;
using Palette = theme::ThemeTokens;

element::RuleStyle rule_style(Color colour);
element::RuleStyle snapped_rule_style(Color colour);
element::RuleStyle subtle_rule_style(const Palette& palette);
element::SvgStyleFn svg_tint(Color colour);
// White while hovered when the flag is set, else the colour.
element::SvgStyleFn hover_white_svg_style(Color colour, bool flag);
element::ProgressBarStyle transfer_bar_style(Color track, Color bar, float radius);
element::MenuStyle dropdown_menu_style(Color background, Color border, Color text, Color selected_text,
                                       Color selected_background, float radius);
// Off colours while disabled, even when on.
element::SwitchStyleFn switch_style(Color on_track, Color off_track, Color track_border, Color on_knob,
                                    Color off_knob);
element::ScrollableStyleFn tab_strip_scroll_style(const Palette& palette, Color colour);
// Scrollers at α 0.55 only while hovered or dragged with vertically overflowing content.
element::ScrollableStyleFn overlay_scroll_style(Color colour);

}  // namespace velbrin::widget_style
