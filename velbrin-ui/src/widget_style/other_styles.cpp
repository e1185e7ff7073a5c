/*
 * Builds the looks of the smaller widgets: rules, progress bars and menus as finished records,
 * icons, switches and scrollables as functions called with a status. Those functions hold copies
 * of their colours, even one taken from the palette, so they don't need the palette to stay alive
 * but must be made again after a theme change. The scrollable ones begin with the toolkit's dark
 * default and replace parts of its rails.
 */
#include "widget_style/other_styles.h"

#include "element/default_styles.h"

namespace velbrin::widget_style {

namespace {

using element::Border;
using element::kTransparent;
using element::Radius;
using element::ScrollableStatus;
using element::ScrollableStyle;
using element::SvgStatus;
using element::SvgStyle;
using element::SwitchStatus;
using element::SwitchStyle;
using theme::ThemeSlot;

}  // namespace

element::RuleStyle rule_style(Color colour) { return {.color = colour, .radius = 0, .snap = false}; }

element::RuleStyle snapped_rule_style(Color colour) { return {.color = colour, .radius = 0, .snap = true}; }

element::RuleStyle subtle_rule_style(const Palette& palette) {
  return snapped_rule_style(palette.color(ThemeSlot::border_subtle));
}

element::SvgStyleFn svg_tint(Color colour) {
  return [colour](SvgStatus) { return SvgStyle{colour}; };
}

element::SvgStyleFn hover_white_svg_style(Color colour, bool flag) {
  // `&&` binds tighter than `?:`, so white needs both the flag and the hover.
  return [=](SvgStatus st) { return SvgStyle{flag && st == SvgStatus::hovered ? element::kWhite : colour}; };
}

element::ProgressBarStyle transfer_bar_style(Color track, Color bar, float radius) {
  // The border has no width and is there to carry the corner radius.
  return {.track = track, .bar = bar, .border = Border{kTransparent, 0, Radius::all(radius)}};
}

element::MenuStyle dropdown_menu_style(Color background, Color border, Color text, Color selected_text,
                                       Color selected_background, float radius) {
  return {.background = background,
          .border = Border{border, 1, Radius::all(radius)},
          .text = text,
          .selected_text = selected_text,
          .selected_background = selected_background};
}

element::SwitchStyleFn switch_style(Color on_track, Color off_track, Color track_border, Color on_knob,
                                    Color off_knob) {
  return [=](SwitchStatus st) {
    // A switch that is on but disabled counts as off here, which decides track and knob together
    // so the two can't disagree.
    const bool on = st.is_on && st.kind != SwitchStatus::Kind::disabled;
    SwitchStyle out;
    out.track = on ? on_track : off_track;
    out.track_border_width = 1;
    out.track_border = track_border;
    out.knob = on ? on_knob : off_knob;
    out.knob_border_width = 0;
    out.knob_border = kTransparent;
    out.knob_padding_ratio = 0.1f;
    return out;
  };
}

element::ScrollableStyleFn tab_strip_scroll_style(const Palette& palette, Color colour) {
  // Read now and captured by value, so the lambda holds no reference to the palette.
  const Color muted = palette.color(ThemeSlot::text_muted);
  return [colour, muted](ScrollableStatus st) {
    // The default comes first because the lines below change just two colours of the horizontal
    // rail; the vertical rail stays as the default has it.
    ScrollableStyle out = element::default_scrollable_style(element::kDarkToolkitTheme, st);
    out.horizontal_rail.background = colour;
    out.horizontal_rail.scroller.color = muted;
    return out;
  };
}

element::ScrollableStyleFn overlay_scroll_style(Color colour) {
  return [colour](ScrollableStatus st) {
    // One value serves both rails, so the vertical flag decides for the horizontal scroller too.
    const bool shown = st.kind != ScrollableStatus::Kind::active && !st.vertical_disabled;
    // A hidden scroller keeps its shape and gets alpha 0 instead of being left out.
    const element::Rail rail{.background = std::nullopt,
                             .border = Border{kTransparent, 0, Radius::all(4)},
                             .scroller = {element::with_alpha(colour, shown ? 0.55f : 0.0f),
                                          Border{kTransparent, 0, Radius::all(4)}}};
    // Everything in the style apart from the two rails keeps the toolkit's default.
    ScrollableStyle out = element::default_scrollable_style(element::kDarkToolkitTheme, st);
    out.vertical_rail = rail;
    out.horizontal_rail = rail;
    return out;
  };
}

}  // namespace velbrin::widget_style
