/*
 * Derives widget looks from a ToolkitTheme and an interaction status, in functions that share no
 * state. The text input style is the base for the text editor's, so a change to it reaches both,
 * and both take their border from field_border. A status usually just picks another theme colour;
 * the disabled button and switch also fade theirs.
 */
#include "element/default_styles.h"

namespace velbrin::element {

namespace {

Border field_border(const ToolkitTheme& theme, TextInputStatus status) {
  // Kinds other than focused and hovered, disabled included, fall through to the line colour, so
  // the border alone does not tell a disabled field from an idle one.
  const Color colour = status.kind == TextInputStatus::Kind::focused   ? theme.primary
                       : status.kind == TextInputStatus::Kind::hovered ? theme.muted
                                                                       : theme.line;
  return Border{colour, 1, Radius::all(2)};
}

}  // namespace

ButtonStyle default_button_style(const ToolkitTheme& theme, ButtonStatus status) {
  ButtonStyle out{
      .background = theme.primary, .text_color = kWhite, .border = {kTransparent, 0, Radius::all(2)}};
  if (status == ButtonStatus::hovered || status == ButtonStatus::pressed) out.background = theme.strong;
  if (status == ButtonStatus::disabled) {
    out.background = with_alpha(theme.primary, 0.5f);
    out.text_color = with_alpha(kWhite, 0.5f);
  }
  return out;
}

TextInputStyle default_text_input_style(const ToolkitTheme& theme, TextInputStatus status) {
  const bool disabled = status.kind == TextInputStatus::Kind::disabled;
  // A disabled field differs by its fill and by its muted value, which then has the same colour as
  // the placeholder.
  return TextInputStyle{.background = disabled ? theme.background : theme.field,
                        .border = field_border(theme, status),
                        .icon = theme.muted,
                        .placeholder = theme.muted,
                        .value = disabled ? theme.muted : theme.text,
                        .selection = with_alpha(theme.primary, 0.45f)};
}

TextEditorStyle default_text_editor_style(const ToolkitTheme& theme, TextInputStatus status) {
  const TextInputStyle in = default_text_input_style(theme, status);
  // Initialised by position, so the order must follow the fields of TextEditorStyle; the icon
  // colour is not carried over.
  return TextEditorStyle{in.background, in.border, in.placeholder, in.value, in.selection};
}

ScrollableStyle default_scrollable_style(const ToolkitTheme& theme, ScrollableStatus status) {
  // True for kinds other than Kind::active: those get the muted scroller, Kind::active gets the
  // line colour.
  const bool active = status.kind != ScrollableStatus::Kind::active;
  const Rail rail{.background = with_alpha(theme.line, 0.25f),
                  .border = {kTransparent, 0, Radius::all(2)},
                  .scroller = {active ? theme.muted : theme.line, {kTransparent, 0, Radius::all(2)}}};
  return ScrollableStyle{
      .container = {}, .vertical_rail = rail, .horizontal_rail = rail, .gap = std::nullopt};
}

SwitchStyle default_switch_style(const ToolkitTheme& theme, SwitchStatus status) {
  const bool hovered = status.kind == SwitchStatus::Kind::hovered;
  SwitchStyle out;
  out.track = status.is_on ? (hovered ? theme.strong : theme.primary) : theme.line;
  out.knob = status.kind == SwitchStatus::Kind::disabled ? theme.muted : kWhite;
  // Runs after the on/off choice, so a disabled switch still shows its state: on gives primary at
  // alpha 0.5, off gives line at 0.5.
  if (status.kind == SwitchStatus::Kind::disabled) out.track = with_alpha(out.track, 0.5f);
  return out;
}

MenuStyle default_menu_style(const ToolkitTheme& theme) {
  return MenuStyle{.background = theme.field,
                   .border = {theme.line, 1, Radius::all(2)},
                   .text = theme.text,
                   .selected_text = kWhite,
                   .selected_background = theme.primary};
}

ProgressBarStyle default_progress_bar_style(const ToolkitTheme& theme) {
  return ProgressBarStyle{
      .track = theme.field, .bar = theme.primary, .border = {kTransparent, 0, Radius::all(2)}};
}

RuleStyle default_rule_style(const ToolkitTheme& theme) {
  return RuleStyle{.color = theme.line, .radius = 0, .snap = true};
}

}  // namespace velbrin::element
