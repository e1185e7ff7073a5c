/*
 * Makes functions that map an input's status to its look, so that a focus change is answered by
 * calling the same function again. Plain colours are copied into the returned function, but
 * palette_field_style and editor_style keep a pointer to the palette, which must therefore outlive
 * what they return.
 */
#include "widget_style/input_styles.h"

namespace velbrin::widget_style {

namespace {

using element::Border;
using element::Radius;
using element::TextInputStatus;
using element::TextInputStyle;
using theme::ThemeSlot;

bool focused(TextInputStatus s) { return s.kind == TextInputStatus::Kind::focused; }

}  // namespace

// `error` is fixed when the function is made, so a field whose error state changes needs a new
// one.
TextInputStyleFn field_style(Color error_border, Color focus_border, Color border, Color background,
                             float radius, Color value, Color placeholder, Color selection, bool error) {
  return [=](TextInputStatus st) {
    const Color edge = error ? error_border : focused(st) ? focus_border : border;
    return TextInputStyle{background, Border{edge, 1, Radius::all(radius)}, value, placeholder, value,
                          selection};
  };
}

TextInputStyleFn scaled_field_style(Color background, Color focus_border, Color border, Color value,
                                    Color placeholder, Color selection, float s) {
  // Border and corners both follow the size factor: s = 2 gives a border of 2 and a radius of 8.
  return [=](TextInputStatus st) {
    return TextInputStyle{background, Border{focused(st) ? focus_border : border, s, Radius::all(4 * s)},
                          value,      placeholder,
                          value,      selection};
  };
}

TextInputStyleFn palette_field_style(const Palette& palette, Color focus_border, Color border,
                                     Color background, Color text, Color placeholder, float radius) {
  // Naming the reference inside a [=] lambda would copy the whole palette; the pointer avoids
  // that, and the selection colour is read afresh at each call.
  const Palette* p = &palette;
  return [=](TextInputStatus st) {
    return TextInputStyle{background, Border{focused(st) ? focus_border : border, 1, Radius::all(radius)},
                          text,       placeholder,
                          text,       p->color(ThemeSlot::selection)};
  };
}

TextEditorStyleFn editor_style(const Palette& palette, float s) {
  const Palette* p = &palette;
  return [p, s](TextInputStatus st) {
    // Every status other than focused shares the plain border.
    const Color edge = p->color(focused(st) ? ThemeSlot::border_focus : ThemeSlot::border);
    return element::TextEditorStyle{p->color(ThemeSlot::bg_input), Border{edge, s, Radius::all(4 * s)},
                                    p->color(ThemeSlot::text_muted), p->color(ThemeSlot::text_primary),
                                    element::with_alpha(p->color(ThemeSlot::selection), 0.35f)};
  };
}

}  // namespace velbrin::widget_style
