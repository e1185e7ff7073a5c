/*
 * Declares factories that turn colours, sizes and flags into a ButtonStyleFn, which yields a look
 * for a button status. They differ in which statuses they tell apart, whether they give a border,
 * and whether a flag overrides the status. Most parameters share the type Color, so swapped
 * arguments still compile and the order has to be checked against the declaration.
 */
#pragma once

// Looks of the program's buttons by status. "Hovered or pressed" counts as hover unless a
// function says otherwise; a black text colour gives way to a colour the content sets itself.
// `s` is the view's size factor.

#include "element/style.h"
#include "theme/tokens.h"

namespace velbrin::widget_style {

using element::ButtonStyleFn;
using element::Color;
using element::Radius;
using Palette = theme::ThemeTokens;

// While `active`, `a` is the fill and `b` the border; otherwise `c` is the hover fill.
ButtonStyleFn highlight_button_style(Color a, Color b, Color c, float width, float radius, bool active);
ButtonStyleFn hover_press_button_style(Color hover, Color press, Color text, float s);
ButtonStyleFn hover_dark_text_button_style(Color colour, float s);
// `other` is the fill for every status but hovered, including pressed.
ButtonStyleFn row_button_style(Color hover, Color other, Color text);
ButtonStyleFn backdrop_button_style(Color background, Color hover, Color press, Color text, float s);
// The `_a` colours apply when `selected`, the `_b` colours otherwise. Pass the same border and
// width to segment_right_style to make the halves match.
ButtonStyleFn segment_left_style(Color background_a, Color text_a, Color background_b, Color text_b,
                                 Color border, float width, bool selected);
ButtonStyleFn segment_right_style(Color background, Color text, Color border, float width);
ButtonStyleFn selectable_outline_button_style(Color background_a, Color background_b, Color text_a,
                                              Color text_b, float s, Color border_a, Color border_b,
                                              bool selected);
ButtonStyleFn bare_button_style();
ButtonStyleFn outlined_text_button_style(Color background, Color text, float s);
ButtonStyleFn solid_button_style(Color background, Color text, float s);
// `a` is the fill while hovered or pressed, `b` the fill otherwise.
ButtonStyleFn two_state_button_style(Color a, Color b, Color text, Color border, float radius);
// `a` and `b` are fill and text at rest, `c` is the fill while hovered or pressed, and `e` and `d`
// are fill and text for the active status.
ButtonStyleFn three_state_button_style(Color a, Color b, Color c, Color d, Color e, Color border,
                                       float radius);
ButtonStyleFn outline_button_style(Color colour, float radius);
ButtonStyleFn filled_outline_button_style(Color background, Color text, float radius, float width);
// Keeps a pointer to `palette`, so don't pass a temporary.
ButtonStyleFn palette_hover_button_style(const Palette& palette, float s);
ButtonStyleFn three_fill_button_style(Color hover, Color press, Color other, Color text, float s);
ButtonStyleFn hover_button_style(Color hover, Color text, float s);
ButtonStyleFn hover_outline_button_style(Color hover, Color hover_border, Color idle_border, Color text,
                                         float width, float radius);
// `size` is meant to be the button's height, as the corner radius is half of it.
ButtonStyleFn pill_button_style(Color background, Color hover_text, Color idle_text, float size);
ButtonStyleFn dark_text_fill_button_style(Color colour);
ButtonStyleFn hover_fill_dim_button_style(Color hover, Color disabled_text, Color text);
// With `flag` set, `a` is the hover fill and `b` the press fill; without it, `c` serves both.
ButtonStyleFn flagged_hover_button_style(Color a, Color b, Color c, Color text, bool flag);
ButtonStyleFn icon_button_style(Color hover, Color text, float radius);
// `is_active` is a flag of the caller's, separate from the active button status, which this style
// does not test.
ButtonStyleFn toggle_button_style(Color active, Color hover, Color active_text, Color text, float radius,
                                  bool is_active);
ButtonStyleFn hover_fill_button_style(Color colour, Color text, float radius);
// No fill and `idle_text` at rest; the hover fill and `hot_text` while hovered or pressed.
ButtonStyleFn hover_emphasis_button_style(Color hover, Color hot_text, Color idle_text, float radius);
ButtonStyleFn text_only_button_style(Color text, float radius);
// `fill_flag` and `border_flag` each choose the `_a` colour when true, independently of one
// another.
ButtonStyleFn status_outline_button_style(Color hover, Color press, Color fill_a, Color fill_b,
                                          Color disabled_text, Color text, Color border_a, Color border_b,
                                          float s, bool fill_flag, bool border_flag);
ButtonStyleFn three_fill_outline_button_style(Color hover, Color press, Color other, Color text, Color border,
                                              float s);
// `a` is the resting fill with `flag` set, `b` without it.
ButtonStyleFn flag_fill_outline_button_style(Color hover, Color a, Color b, Color text, Color border, float s,
                                             bool flag);
// The colours `a` to `e` have the same roles as in three_state_button_style.
ButtonStyleFn three_state_rounded_button_style(Color a, Color b, Color c, Color d, Color e, float s);
// `a` is the fill while `flag` is set; `b` is the hover fill when it is not.
ButtonStyleFn flag_or_hover_button_style(Color a, Color b, Color text, float s, bool flag);
ButtonStyleFn dimmable_outline_button_style(Color hover, Color idle, Color disabled_text, Color text,
                                            Color border, float s);
ButtonStyleFn pinned_hover_button_style(Color a, Color b, Color text, float radius, bool flag);
ButtonStyleFn hover_swap_button_style(Color hover, Color idle, Color text, float s);
ButtonStyleFn status_fill_button_style(Color hover, Color press, Color disabled, Color active,
                                       Color disabled_text, Color text, Color border, float s);
// The text is black in every status, disabled included.
ButtonStyleFn share_choice_button_style(Color hover, Color press, Color disabled, Color selected, Color idle,
                                        Color border, float s, bool is_selected);
ButtonStyleFn ghost_button_style(Color hover, Color disabled_text, Color text, float s);
ButtonStyleFn chip_button_style(Color background, Color disabled_text, Color hover, Color text, Color border,
                                float radius);
ButtonStyleFn agent_chip_style(Color hover, Color fill, Color border, float s);
// `strong_text` serves both the selected and the hovered look.
ButtonStyleFn selectable_button_style(Color selected, Color strong_text, Color hover, Color idle_text,
                                      float radius, bool is_selected);
// `accent` is used only while `selected`, and `hover` only while not.
ButtonStyleFn choice_chip_style(Color disabled, Color idle, Color text, Color disabled_text, Color accent,
                                Color border, Color disabled_border, Color hover, float s, bool selected);
// Takes a text colour just for disabled; otherwise contrast_text chooses it from the fill.
ButtonStyleFn contrast_chip_style(Color disabled, Color disabled_text, Color idle, Color hover, float s);

// Black above relative luminance 0.6 (0.2126 r + 0.7152 g + 0.0722 b), else white.
Color contrast_text(Color background);

}  // namespace velbrin::widget_style
