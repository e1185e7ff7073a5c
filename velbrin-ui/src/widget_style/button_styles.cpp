/*
 * Builds button looks as functions from a status to a ButtonStyle. Each factory captures its
 * colours, sizes and flags and returns a lambda that chooses among them when called with a status.
 * The lambdas finish in one of two helpers, look for a style with border values and plain for one
 * without a border, so a change there reaches every style here. Flags are fixed when the factory
 * runs, so a view needs a new style function once a flag changes.
 */
#include "widget_style/button_styles.h"

#include <optional>

namespace velbrin::widget_style {

namespace {

using element::Border;
using element::ButtonStatus;
using element::ButtonStyle;
using element::kBlack;
using element::kTransparent;
using element::kWhite;
using theme::ThemeSlot;

// Disabled and active are not hot, so a style that tests nothing else gives them its resting look.
bool hot(ButtonStatus s) { return s == ButtonStatus::hovered || s == ButtonStatus::pressed; }

// An empty `background` is handed on as no value, which differs from kTransparent, a colour that
// is set.
ButtonStyle look(std::optional<Color> background, Color text, Color border, float width, Radius radius) {
  return ButtonStyle{.background = background, .text_color = text, .border = Border{border, width, radius}};
}
// Gives the four corners one radius; the segment styles use the overload above to round just two.
ButtonStyle look(std::optional<Color> background, Color text, Color border, float width, float radius) {
  return look(background, text, border, width, Radius::all(radius));
}
// No border: width 0, transparent.
ButtonStyle plain(std::optional<Color> background, Color text, float radius) {
  return look(background, text, kTransparent, 0, radius);
}
// Stays empty at rest, so the result can go straight to plain as the fill.
std::optional<Color> hot_or_none(ButtonStatus s, Color colour) {
  return hot(s) ? std::optional(colour) : std::nullopt;
}

}  // namespace

Color contrast_text(Color background) {
  // Pure red gives 0.2126 and gets white text, while pure green gives 0.7152 and gets black. Alpha
  // is left out, so a translucent fill is judged as if it were opaque.
  const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
  return luminance > 0.6f ? kBlack : kWhite;
}

ButtonStyleFn highlight_button_style(Color a, Color b, Color c, float width, float radius, bool active) {
  return [=](ButtonStatus st) {
    // While active, the status is ignored and the border is drawn with `width`. Otherwise the
    // button has no border, whatever `width` says.
    if (active) return look(a, kBlack, b, width, radius);
    return plain(hot(st) ? c : kTransparent, kBlack, radius);
  };
}

ButtonStyleFn hover_press_button_style(Color hover, Color press, Color text, float s) {
  return [=](ButtonStatus st) {
    // Hover and press have separate fills here, so hot() would be too coarse; other statuses get
    // no fill.
    const std::optional<Color> bg = st == ButtonStatus::hovered   ? std::optional(hover)
                                    : st == ButtonStatus::pressed ? std::optional(press)
                                                                  : std::nullopt;
    return plain(bg, text, 4 * s);
  };
}

ButtonStyleFn hover_dark_text_button_style(Color colour, float s) {
  return [=](ButtonStatus st) { return plain(hot_or_none(st, colour), kBlack, 4 * s); };
}

ButtonStyleFn row_button_style(Color hover, Color other, Color text) {
  // Only hovered is tested, so a pressed row drops back to `other`. The corners are square.
  return [=](ButtonStatus st) { return plain(st == ButtonStatus::hovered ? hover : other, text, 0); };
}

ButtonStyleFn backdrop_button_style(Color background, Color hover, Color press, Color text, float s) {
  return [=](ButtonStatus st) {
    // A fill is set in every status, with `background` covering those other than hovered and
    // pressed.
    const Color bg = st == ButtonStatus::hovered ? hover : st == ButtonStatus::pressed ? press : background;
    return plain(bg, text, 4 * s);
  };
}

ButtonStyleFn segment_left_style(Color background_a, Color text_a, Color background_b, Color text_b,
                                 Color border, float width, bool selected) {
  return [=](ButtonStatus) {
    // These corner radii mirror the ones in segment_right_style, so the two must change together.
    // The 12 is not scaled by any size factor.
    return look(selected ? background_a : background_b, selected ? text_a : text_b, border, width,
                Radius{{12, 0, 0, 12}});
  };
}

ButtonStyleFn segment_right_style(Color background, Color text, Color border, float width) {
  return [=](ButtonStatus) { return look(background, text, border, width, Radius{{0, 12, 12, 0}}); };
}

ButtonStyleFn selectable_outline_button_style(Color background_a, Color background_b, Color text_a,
                                              Color text_b, float s, Color border_a, Color border_b,
                                              bool selected) {
  return [=](ButtonStatus) {
    // The selection swaps fill, text and border together, and the status plays no part. The border
    // width is `s` itself, one unit at scale 1.
    return selected ? look(background_a, text_a, border_a, s, 4 * s)
                    : look(background_b, text_b, border_b, s, 4 * s);
  };
}

ButtonStyleFn bare_button_style() {
  return [](ButtonStatus) { return plain(std::nullopt, kBlack, 0); };
}

ButtonStyleFn outlined_text_button_style(Color background, Color text, float s) {
  // The text colour doubles as the border colour.
  return [=](ButtonStatus) { return look(background, text, text, s, 4 * s); };
}

ButtonStyleFn solid_button_style(Color background, Color text, float s) {
  // The border takes the fill's colour but keeps width `s`, the same as in
  // outlined_text_button_style, so the two match in border width and radius.
  return [=](ButtonStatus) { return look(background, text, background, s, 4 * s); };
}

ButtonStyleFn two_state_button_style(Color a, Color b, Color text, Color border, float radius) {
  // The border colour is passed along with width 0.
  return [=](ButtonStatus st) { return look(hot(st) ? a : b, text, border, 0, radius); };
}

ButtonStyleFn three_state_button_style(Color a, Color b, Color c, Color d, Color e, Color border,
                                       float radius) {
  return [=](ButtonStatus st) {
    // The hot test comes before the active one. Hovering changes only the fill and keeps text `b`,
    // while the active status changes both fill and text.
    if (hot(st)) return look(c, b, border, 0, radius);
    if (st == ButtonStatus::active) return look(e, d, border, 0, radius);
    return look(a, b, border, 0, radius);
  };
}

ButtonStyleFn outline_button_style(Color colour, float radius) {
  // Text and border share one colour, and the border width is a fixed 1 that does not follow a
  // size factor.
  return [=](ButtonStatus) { return look(std::nullopt, colour, colour, 1, radius); };
}

ButtonStyleFn filled_outline_button_style(Color background, Color text, float radius, float width) {
  return [=](ButtonStatus) { return look(background, text, text, width, radius); };
}

ButtonStyleFn palette_hover_button_style(const Palette& palette, float s) {
  // Only the address is captured, and the colours are read on each call. A later change to the
  // palette therefore shows without building a new style, but the palette has to outlive the
  // returned function.
  const Palette* p = &palette;
  return [p, s](ButtonStatus st) {
    // A pressed button loses the hover fill, because pressed is not tested.
    return plain(st == ButtonStatus::hovered ? std::optional(p->color(ThemeSlot::hover)) : std::nullopt,
                 p->color(ThemeSlot::text_primary), 4 * s);
  };
}

ButtonStyleFn three_fill_button_style(Color hover, Color press, Color other, Color text, float s) {
  // Follows the same rule as backdrop_button_style, but takes the resting fill third instead of
  // first.
  return [=](ButtonStatus st) {
    return plain(st == ButtonStatus::hovered   ? hover
                 : st == ButtonStatus::pressed ? press
                                               : other,
                 text, 4 * s);
  };
}

ButtonStyleFn hover_button_style(Color hover, Color text, float s) {
  return [=](ButtonStatus st) { return plain(hot_or_none(st, hover), text, 4 * s); };
}

ButtonStyleFn hover_outline_button_style(Color hover, Color hover_border, Color idle_border, Color text,
                                         float width, float radius) {
  return [=](ButtonStatus st) {
    // At rest only the border is left. Its width is the same in both looks, so hovering changes
    // the border's colour and not its thickness.
    return hot(st) ? look(hover, text, hover_border, width, radius)
                   : look(std::nullopt, text, idle_border, width, radius);
  };
}

ButtonStyleFn pill_button_style(Color background, Color hover_text, Color idle_text, float size) {
  return [=](ButtonStatus st) {
    // A radius of half of `size` makes the ends fully round on a button that high: size 24 gives
    // radius 12. The fill is constant and only the text reacts to hover or press.
    return look(background, hot(st) ? hover_text : idle_text, Color{0, 0, 0, 0.18f}, 0.5f, 0.5f * size);
  };
}

ButtonStyleFn dark_text_fill_button_style(Color colour) {
  // Same rule as hover_dark_text_button_style, with square corners.
  return [=](ButtonStatus st) { return plain(hot_or_none(st, colour), kBlack, 0); };
}

ButtonStyleFn hover_fill_dim_button_style(Color hover, Color disabled_text, Color text) {
  return [=](ButtonStatus st) {
    if (hot(st)) return plain(hover, text, 0);
    // Hovered and pressed have already returned, so only disabled still needs telling apart from
    // the rest.
    return plain(std::nullopt, st == ButtonStatus::disabled ? disabled_text : text, 0);
  };
}

ButtonStyleFn flagged_hover_button_style(Color a, Color b, Color c, Color text, bool flag) {
  return [=](ButtonStatus st) {
    // `flag` matters only during hover and press: with it they use `a` and `b`, without it both
    // use `c`. At rest there is no fill either way.
    if (st == ButtonStatus::hovered) return plain(flag ? a : c, text, 0);
    if (st == ButtonStatus::pressed) return plain(flag ? b : c, text, 0);
    return plain(std::nullopt, text, 0);
  };
}

ButtonStyleFn icon_button_style(Color hover, Color text, float radius) {
  return [=](ButtonStatus st) {
    // As in palette_hover_button_style, pressing removes the fill.
    return plain(st == ButtonStatus::hovered ? std::optional(hover) : std::nullopt, text, radius);
  };
}

ButtonStyleFn toggle_button_style(Color active, Color hover, Color active_text, Color text, float radius,
                                  bool is_active) {
  return [=](ButtonStatus st) {
    // The on state is tested first, so hovering a button that is on leaves its look unchanged.
    if (is_active) return plain(active, active_text, radius);
    if (st == ButtonStatus::hovered) return plain(hover, text, radius);
    return plain(std::nullopt, text, radius);
  };
}

ButtonStyleFn hover_fill_button_style(Color colour, Color text, float radius) {
  return [=](ButtonStatus st) { return plain(hot_or_none(st, colour), text, radius); };
}

ButtonStyleFn hover_emphasis_button_style(Color hover, Color hot_text, Color idle_text, float radius) {
  return
      [=](ButtonStatus st) { return plain(hot_or_none(st, hover), hot(st) ? hot_text : idle_text, radius); };
}

ButtonStyleFn text_only_button_style(Color text, float radius) {
  return [=](ButtonStatus) { return plain(std::nullopt, text, radius); };
}

ButtonStyleFn status_outline_button_style(Color hover, Color press, Color fill_a, Color fill_b,
                                          Color disabled_text, Color text, Color border_a, Color border_b,
                                          float s, bool fill_flag, bool border_flag) {
  return [=](ButtonStatus st) {
    // The border depends on `border_flag` alone and stays the same across statuses.
    const Color border = border_flag ? border_a : border_b;
    if (st == ButtonStatus::hovered) return look(hover, text, border, s, 4 * s);
    if (st == ButtonStatus::pressed) return look(press, text, border, s, 4 * s);
    // Reached by statuses other than hovered and pressed. Disabled changes only the text; the fill
    // still follows `fill_flag`.
    return look(fill_flag ? fill_a : fill_b, st == ButtonStatus::disabled ? disabled_text : text, border, s,
                4 * s);
  };
}

ButtonStyleFn three_fill_outline_button_style(Color hover, Color press, Color other, Color text, Color border,
                                              float s) {
  return [=](ButtonStatus st) {
    // The same three fills as three_fill_button_style, with a border of width `s` added.
    return look(st == ButtonStatus::hovered   ? hover
                : st == ButtonStatus::pressed ? press
                                              : other,
                text, border, s, 4 * s);
  };
}

ButtonStyleFn flag_fill_outline_button_style(Color hover, Color a, Color b, Color text, Color border, float s,
                                             bool flag) {
  // The conditional nests to the right: a hot status takes `hover`, and `flag` chooses between `a`
  // and `b` only when it is not hot.
  return [=](ButtonStatus st) { return look(hot(st) ? hover : flag ? a : b, text, border, s, 4 * s); };
}

ButtonStyleFn three_state_rounded_button_style(Color a, Color b, Color c, Color d, Color e, float s) {
  return [=](ButtonStatus st) {
    // Matches the order in three_state_button_style: hot first, then active, then rest.
    if (hot(st)) return plain(c, b, 4 * s);
    if (st == ButtonStatus::active) return plain(e, d, 4 * s);
    return plain(a, b, 4 * s);
  };
}

ButtonStyleFn flag_or_hover_button_style(Color a, Color b, Color text, float s, bool flag) {
  return [=](ButtonStatus st) {
    // The flag pins fill `a`, so hover and press have no effect while it is set.
    if (flag) return plain(a, text, 4 * s);
    return plain(hot_or_none(st, b), text, 4 * s);
  };
}

ButtonStyleFn dimmable_outline_button_style(Color hover, Color idle, Color disabled_text, Color text,
                                            Color border, float s) {
  return [=](ButtonStatus st) {
    // Disabled is never hot, so a disabled button shows the `idle` fill with its own text colour.
    return look(hot(st) ? hover : idle, st == ButtonStatus::disabled ? disabled_text : text, border, s,
                4 * s);
  };
}

ButtonStyleFn pinned_hover_button_style(Color a, Color b, Color text, float radius, bool flag) {
  return [=](ButtonStatus st) {
    // Same rule as flag_or_hover_button_style, but the caller gives the finished radius, which is
    // not multiplied by a size factor.
    if (flag) return plain(a, text, radius);
    return plain(hot_or_none(st, b), text, radius);
  };
}

ButtonStyleFn hover_swap_button_style(Color hover, Color idle, Color text, float s) {
  return [=](ButtonStatus st) { return plain(hot(st) ? hover : idle, text, 4 * s); };
}

ButtonStyleFn status_fill_button_style(Color hover, Color press, Color disabled, Color active,
                                       Color disabled_text, Color text, Color border, float s) {
  return [=](ButtonStatus st) {
    // No default label, so a compiler that checks enum switches can point here when a status is
    // added. Active breaks out to the return below the switch, which also ends the lambda for any
    // other value.
    switch (st) {
      case ButtonStatus::hovered:
        return look(hover, text, border, s, 4 * s);
      case ButtonStatus::pressed:
        return look(press, text, border, s, 4 * s);
      case ButtonStatus::disabled:
        return look(disabled, disabled_text, border, s, 4 * s);
      case ButtonStatus::active:
        break;
    }
    return look(active, text, border, s, 4 * s);
  };
}

ButtonStyleFn share_choice_button_style(Color hover, Color press, Color disabled, Color selected, Color idle,
                                        Color border, float s, bool is_selected) {
  return [=](ButtonStatus st) {
    switch (st) {
      case ButtonStatus::hovered:
        return look(hover, kBlack, border, s, 4 * s);
      case ButtonStatus::pressed:
        return look(press, kBlack, border, s, 4 * s);
      case ButtonStatus::disabled:
        return look(disabled, kBlack, border, s, 4 * s);
      case ButtonStatus::active:
        break;
    }
    // The selection shows only here: the hover, press and disabled fills replace it, so a selected
    // button that is hovered looks like an unselected one.
    return look(is_selected ? selected : idle, kBlack, border, s, 4 * s);
  };
}

ButtonStyleFn ghost_button_style(Color hover, Color disabled_text, Color text, float s) {
  return [=](ButtonStatus st) {
    // A disabled button has no fill and differs from the resting look by its text alone.
    return plain(hot_or_none(st, hover), st == ButtonStatus::disabled ? disabled_text : text, 4 * s);
  };
}

ButtonStyleFn chip_button_style(Color background, Color disabled_text, Color hover, Color text, Color border,
                                float radius) {
  return [=](ButtonStatus st) {
    // Unlike ghost_button_style, a fill remains at rest and when disabled. The border has a fixed
    // width of 1.
    if (hot(st)) return look(hover, text, border, 1, radius);
    return look(background, st == ButtonStatus::disabled ? disabled_text : text, border, 1, radius);
  };
}

ButtonStyleFn agent_chip_style(Color hover, Color fill, Color border, float s) {
  return [=](ButtonStatus st) { return look(hot(st) ? hover : fill, kBlack, border, s, 4 * s); };
}

ButtonStyleFn selectable_button_style(Color selected, Color strong_text, Color hover, Color idle_text,
                                      float radius, bool is_selected) {
  return [=](ButtonStatus st) {
    // A selected button ignores the status. An unselected one borrows `strong_text` while hot, and
    // at rest its fill is set to kTransparent rather than left empty.
    if (is_selected) return plain(selected, strong_text, radius);
    if (hot(st)) return plain(hover, strong_text, radius);
    return plain(kTransparent, idle_text, radius);
  };
}

ButtonStyleFn choice_chip_style(Color disabled, Color idle, Color text, Color disabled_text, Color accent,
                                Color border, Color disabled_border, Color hover, float s, bool selected) {
  return [=](ButtonStatus st) {
    // Disabled is tested before `selected`, so a chip that is both shows the disabled colours.
    if (st == ButtonStatus::disabled) return look(disabled, disabled_text, disabled_border, s, 6 * s);
    // The selected chip uses `accent` three ways: at 0.12 alpha as the fill and unchanged for text
    // and border.
    if (selected) return look(element::with_alpha(accent, 0.12f), accent, accent, s, 6 * s);
    return look(hot(st) ? hover : idle, text, border, s, 6 * s);
  };
}

ButtonStyleFn contrast_chip_style(Color disabled, Color disabled_text, Color idle, Color hover, float s) {
  return [=](ButtonStatus st) {
    if (st == ButtonStatus::disabled) return plain(disabled, disabled_text, 6 * s);
    const Color bg = hot(st) ? hover : idle;
    // The text colour is derived from the fill being shown, so it can flip on hover: a light
    // `idle` gives black text and a dark `hover` gives white.
    return plain(bg, contrast_text(bg), 6 * s);
  };
}

}  // namespace velbrin::widget_style
