/*
 * Declares the functions that make container looks, for views to call with colours or with the
 * whole palette. A `radius` or `border_width` parameter is used as passed, so the caller scales it
 * beforehand, while functions that take `s` do their own scaling.
 */
#pragma once

// Looks of the program's containers. A container has no status, so each returns its record.
// `s` is the view's size factor: lengths written 4s are 4 × s.

#include "element/style.h"
#include "theme/tokens.h"

namespace velbrin::widget_style {

using element::Color;
using element::ContainerStyle;
using Palette = theme::ThemeTokens;

ContainerStyle fill_style(Color colour);
ContainerStyle bar_style(Color background, Color border, float border_width);
ContainerStyle fill_border_style(Color background, Color border);
ContainerStyle card_style(Color background, Color border, float radius);
ContainerStyle rounded_fill_style(Color colour, float s);
// The radius is 3 at every size; fill_radius3_style is the one whose radius scales.
ContainerStyle small_rounded_fill_style(Color colour);
ContainerStyle menu_card_style(const Palette& palette, float s);
ContainerStyle rounded_box_style(Color background, float radius);
// A true flag picks the `_a` colours, a false one the `_b` colours.
ContainerStyle switchable_card_style(Color background_a, Color background_b, Color border_a, Color border_b,
                                     float radius, bool flag);
ContainerStyle pill_style(Color background, Color border, float s);
ContainerStyle borderless_card_style(Color background, Color border, float s);
ContainerStyle tint_fill_style(Color colour, float s);
// `attention` swaps the subtle border for a half-transparent warning colour.
ContainerStyle plan_card_style(const Palette& palette, float s, bool attention);
ContainerStyle outline_box_style(Color border, float s);
ContainerStyle fill_radius3_style(Color background, float s);
ContainerStyle field_box_style(Color background, Color border, float s);
ContainerStyle translucent_input_box_style(const Palette& palette, Color border, float s);
ContainerStyle bordered_card_style(Color background, Color border, float s);
// `size` is the dot's side and only sets the radius.
ContainerStyle round_dot_style(Color background, Color border, float border_width, float size);
ContainerStyle panel_card_style(Color background, Color border, float s);
ContainerStyle plain_card_style(Color background, Color border, float border_width, float radius);

}  // namespace velbrin::widget_style
