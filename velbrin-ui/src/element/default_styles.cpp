#include "element/default_styles.h"

namespace velbrin::element {

namespace {

constexpr Color kBackground{0.11f, 0.11f, 0.12f, 1};
constexpr Color kField{0.15f, 0.15f, 0.17f, 1};
constexpr Color kStrong{0.28f, 0.42f, 0.85f, 1};  // primary under the pointer
constexpr Color kLine{0.32f, 0.32f, 0.35f, 1};
constexpr Color kMuted{0.55f, 0.55f, 0.58f, 1};

Border field_border(TextInputStatus status) {
  const Color colour = status.kind == TextInputStatus::Kind::focused   ? kDefaultPrimary
                       : status.kind == TextInputStatus::Kind::hovered ? kMuted
                                                                       : kLine;
  return Border{colour, 1, Radius::all(2)};
}

}  // namespace

ButtonStyle default_button_style(ButtonStatus status) {
  ButtonStyle out{
      .background = kDefaultPrimary, .text_color = kWhite, .border = {kTransparent, 0, Radius::all(2)}};
  if (status == ButtonStatus::hovered || status == ButtonStatus::pressed) out.background = kStrong;
  if (status == ButtonStatus::disabled) {
    out.background = with_alpha(kDefaultPrimary, 0.5f);
    out.text_color = with_alpha(kWhite, 0.5f);
  }
  return out;
}

TextInputStyle default_text_input_style(TextInputStatus status) {
  const bool disabled = status.kind == TextInputStatus::Kind::disabled;
  return TextInputStyle{.background = disabled ? kBackground : kField,
                        .border = field_border(status),
                        .icon = kMuted,
                        .placeholder = kMuted,
                        .value = disabled ? kMuted : kDefaultText,
                        .selection = with_alpha(kDefaultPrimary, 0.45f)};
}

TextEditorStyle default_text_editor_style(TextInputStatus status) {
  const TextInputStyle in = default_text_input_style(status);
  return TextEditorStyle{in.background, in.border, in.placeholder, in.value, in.selection};
}

ScrollableStyle default_scrollable_style(ScrollableStatus status) {
  const bool active = status.kind != ScrollableStatus::Kind::active;
  const Rail rail{.background = with_alpha(kLine, 0.25f),
                  .border = {kTransparent, 0, Radius::all(2)},
                  .scroller = {active ? kMuted : kLine, {kTransparent, 0, Radius::all(2)}}};
  return ScrollableStyle{
      .container = {}, .vertical_rail = rail, .horizontal_rail = rail, .gap = std::nullopt};
}

SwitchStyle default_switch_style(SwitchStatus status) {
  const bool hovered = status.kind == SwitchStatus::Kind::hovered;
  SwitchStyle out;
  out.track = status.is_on ? (hovered ? kStrong : kDefaultPrimary) : kLine;
  out.knob = status.kind == SwitchStatus::Kind::disabled ? kMuted : kWhite;
  if (status.kind == SwitchStatus::Kind::disabled) out.track = with_alpha(out.track, 0.5f);
  return out;
}

MenuStyle default_menu_style() {
  return MenuStyle{.background = kField,
                   .border = {kLine, 1, Radius::all(2)},
                   .text = kDefaultText,
                   .selected_text = kWhite,
                   .selected_background = kDefaultPrimary};
}

ProgressBarStyle default_progress_bar_style() {
  return ProgressBarStyle{
      .track = kField, .bar = kDefaultPrimary, .border = {kTransparent, 0, Radius::all(2)}};
}

RuleStyle default_rule_style() { return RuleStyle{.color = kLine, .radius = 0, .snap = true}; }

}  // namespace velbrin::element
