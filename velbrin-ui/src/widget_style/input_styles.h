#pragma once

// Looks of the program's text inputs and editors by status. `s` is the view's size factor.

#include "element/style.h"
#include "theme/tokens.h"

namespace velbrin::widget_style {

using element::Color;
using element::TextEditorStyleFn;
using element::TextInputStyleFn;
using Palette = theme::ThemeTokens;

// The error border wins over the focus border.
TextInputStyleFn field_style(Color error_border, Color focus_border, Color border, Color background,
                             float radius, Color value, Color placeholder, Color selection, bool error);
TextInputStyleFn scaled_field_style(Color background, Color focus_border, Color border, Color value,
                                    Color placeholder, Color selection, float s);
TextInputStyleFn palette_field_style(const Palette& palette, Color focus_border, Color border,
                                     Color background, Color text, Color placeholder, float radius);
TextEditorStyleFn editor_style(const Palette& palette, float s);

}  // namespace velbrin::widget_style
