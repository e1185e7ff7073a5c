/*
 * Turns colours, border widths and corner radii into plain container records. All but one of the
 * builders go through `filled` and differ in which values they fix, take from the caller or
 * multiply by `s`; outline_box_style makes its record directly because it sets no background. A
 * palette is read during the call and its reference is not kept, so a record built before a theme
 * change has to be built again to show the new colours.
 */
#include "widget_style/container_styles.h"

namespace velbrin::widget_style {

namespace {

using element::Border;
using element::kTransparent;
using element::Radius;
using theme::ThemeSlot;

// Width and radius are used as given, so a caller that wants them to follow the size factor
// multiplies first.
ContainerStyle filled(Color background, Color border, float width, float radius) {
  return ContainerStyle{.background = background, .border = Border{border, width, Radius::all(radius)}};
}

}  // namespace

ContainerStyle fill_style(Color colour) { return filled(colour, kTransparent, 0, 0); }

ContainerStyle bar_style(Color background, Color border, float border_width) {
  return filled(background, border, border_width, 0);
}

ContainerStyle fill_border_style(Color background, Color border) { return filled(background, border, 1, 0); }

ContainerStyle card_style(Color background, Color border, float radius) {
  return filled(background, border, 1, radius);
}

ContainerStyle rounded_fill_style(Color colour, float s) { return filled(colour, kTransparent, 0, 4 * s); }

ContainerStyle small_rounded_fill_style(Color colour) { return filled(colour, kTransparent, 0, 3); }

// The border stays 1 at every size while the corners grow: s = 1.5 gives radius 6.
ContainerStyle menu_card_style(const Palette& palette, float s) {
  return filled(palette.color(ThemeSlot::bg_elevated), palette.color(ThemeSlot::border), 1, 4 * s);
}

ContainerStyle rounded_box_style(Color background, float radius) {
  return filled(background, kTransparent, 0, radius);
}

// Both looks share the width and the radius, so flipping `flag` changes colours alone.
ContainerStyle switchable_card_style(Color background_a, Color background_b, Color border_a, Color border_b,
                                     float radius, bool flag) {
  return flag ? filled(background_a, border_a, 1, radius) : filled(background_b, border_b, 1, radius);
}

// Border and corners scale together: s = 2 gives a border of 2 and a radius of 22.
ContainerStyle pill_style(Color background, Color border, float s) {
  return filled(background, border, s, 11 * s);
}

ContainerStyle borderless_card_style(Color background, Color border, float s) {
  return filled(background, border, 0, 4 * s);
}

ContainerStyle tint_fill_style(Color colour, float s) {
  return filled(element::with_alpha(colour, 0.12f), kTransparent, 0, 4 * s);
}

ContainerStyle plan_card_style(const Palette& palette, float s, bool attention) {
  // Attention changes the border colour alone; the background, width and radius are the same
  // either way.
  const Color border = attention ? element::with_alpha(palette.color(ThemeSlot::warning), 0.5f)
                                 : palette.color(ThemeSlot::border_subtle);
  return filled(palette.color(ThemeSlot::bg_surface), border, s, 8 * s);
}

ContainerStyle outline_box_style(Color border, float s) {
  // The background is left at the record's own default rather than set to transparent.
  return ContainerStyle{.border = Border{border, 1, Radius::all(4 * s)}};
}

ContainerStyle fill_radius3_style(Color background, float s) {
  return filled(background, kTransparent, 0, 3 * s);
}

ContainerStyle field_box_style(Color background, Color border, float s) {
  return filled(background, border, 1, 3 * s);
}

ContainerStyle translucent_input_box_style(const Palette& palette, Color border, float s) {
  return filled(element::with_alpha(palette.color(ThemeSlot::bg_input), 0.8f), border, s, 4 * s);
}

ContainerStyle bordered_card_style(Color background, Color border, float s) {
  return filled(background, border, s, 4 * s);
}

ContainerStyle round_dot_style(Color background, Color border, float border_width, float size) {
  // Half the side turns a square into a circle: size 8 gives radius 4. The record doesn't carry
  // `size`, so the container must be laid out at that same size.
  return filled(background, border, border_width, 0.5f * size);
}

ContainerStyle panel_card_style(Color background, Color border, float s) {
  return filled(background, border, s, 6 * s);
}

ContainerStyle plain_card_style(Color background, Color border, float border_width, float radius) {
  return filled(background, border, border_width, radius);
}

}  // namespace velbrin::widget_style
