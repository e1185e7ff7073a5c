#pragma once

// Small element builders that views of many areas share: the dialog frame, the status dot, the
// busy indicator, the interface-scale buttons and the icon buttons with their tooltips. Each is
// a pure function of its arguments.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>

#include "element/builders.h"
#include "icons/icon_documents.h"
#include "theme/tokens.h"
#include "ui_text/interface_language.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::shared_widgets {

using element::Color;
using element::Element;
using element::Length;
using element::Padding;
using Palette = theme::ThemeTokens;
using theme::ThemeSlot;

// A dimmed backdrop that emits `dismiss` when pressed, under the centred content, which swallows
// every press inside it.
template <class Msg>
Element<Msg> modal_frame(Element<Msg> content, Msg dismiss, const Palette& palette, Padding outer) {
  using ui = element::Ui<Msg>;
  const Color overlay = element::with_alpha(palette.color(ThemeSlot::bg_overlay), 0.72f);
  Element<Msg> backdrop = ui::mouse_area(ui::container(ui::space())
                                             .width(Length::fill())
                                             .height(Length::fill())
                                             .style(widget_style::fill_style(overlay)))
                              .on_press(std::move(dismiss));
  // The wrapper that keeps presses off the backdrop is no larger than the card: a card that fills
  // up to its largest size stands centred, with the backdrop around it.
  const float widest = content.node.layout.max_width;
  const float tallest = content.node.layout.max_height;
  Element<Msg> card = ui::container(ui::opaque(std::move(content)).max_width(widest).max_height(tallest))
                          .width(Length::fill())
                          .height(Length::fill())
                          .padding(outer)
                          .center();
  return ui::stack(std::move(backdrop), std::move(card));
}

// The dot colour of tones 0 to 6.
inline Color status_dot_color(std::uint8_t tone, const Palette& palette) {
  static constexpr ThemeSlot kTones[] = {ThemeSlot::info,          ThemeSlot::warning, ThemeSlot::success,
                                         ThemeSlot::warning,       ThemeSlot::error,   ThemeSlot::text_muted,
                                         ThemeSlot::text_secondary};
  return palette.color(kTones[tone < std::size(kTones) ? tone : 0]);
}

// A filled circle of diameter 8 × scale.
template <class Msg>
Element<Msg> status_dot(std::uint8_t tone, const Palette& palette, float scale) {
  using ui = element::Ui<Msg>;
  const Color c = status_dot_color(tone, palette);
  return ui::container(ui::text(""))
      .width(8 * scale)
      .height(8 * scale)
      .style(widget_style::round_dot_style(c, c, 0, 8 * scale));
}

// Where the busy star stands at a tick: a turn per 60 ticks, a pulse per 14.
struct BusyPose {
  float angle = 0;  // radians
  float opacity = 0;
  float size = 0;
};

inline BusyPose busy_pose(std::uint32_t tick, float scale) {
  const float d = 8 * scale;
  const float two_pi = 2 * std::numbers::pi_v<float>;
  const float k = 0.5f - 0.5f * std::cos(two_pi * static_cast<float>(tick % 14) / 14.0f);
  return {static_cast<float>(tick % 60) / 60.0f * two_pi, 0.55f + 0.45f * k, (0.82f + 0.18f * k) * d};
}

template <class Msg>
Element<Msg> busy_indicator(std::uint32_t tick, const Palette& palette, float scale) {
  using ui = element::Ui<Msg>;
  const BusyPose pose = busy_pose(tick, scale);
  Element<Msg> star = ui::svg(element::SvgHandle{icons::kBusyStarSvg}, pose.size, pose.size)
                          .rotation(pose.angle)
                          .opacity(pose.opacity)
                          .style(widget_style::svg_tint(palette.color(ThemeSlot::info)));
  return ui::container(std::move(star)).width(8 * scale).height(8 * scale).center();
}

// A tip below (or above) the anchor, 5 apart, kept inside the window: size 10 × scale text on the
// overlay colour. The text goes through the exact translation table only.
template <class Msg>
Element<Msg> tooltip_tip(const std::string& text, const Palette& palette, float scale) {
  using ui = element::Ui<Msg>;
  return ui::container(ui::text(ui_text::fixed_text(text))
                           .size(10 * scale)
                           .line_height(1.3f)
                           .color(palette.color(ThemeSlot::text_primary)))
      .padding(Padding{2 * scale, 4 * scale, 2 * scale, 4 * scale})
      .style(widget_style::rounded_fill_style(palette.color(ThemeSlot::bg_overlay), scale));
}

template <class Msg>
Element<Msg> attach_tooltip(Element<Msg> button, const std::string& text, const Palette& palette,
                            float scale) {
  return element::Ui<Msg>::tooltip(std::move(button), tooltip_tip<Msg>(text, palette, scale),
                                   element::TooltipPosition::bottom, 5, 0);
}

// A compact text button of the interface-scale control; without a message it is disabled.
template <class Msg>
Element<Msg> interface_scale_button(std::string label, const std::string& tooltip, std::optional<Msg> message,
                                    float width, const Palette& palette) {
  using ui = element::Ui<Msg>;
  Element<Msg> face = ui::container(ui::text(std::move(label)).size(10).line_height(1.3f))
                          .width(width)
                          .align_x(element::Align::center);
  Element<Msg> button = ui::button(std::move(face))
                            .padding(0)
                            .style(widget_style::hover_fill_dim_button_style(
                                palette.color(ThemeSlot::hover), palette.color(ThemeSlot::text_muted),
                                palette.color(ThemeSlot::text_primary)))
                            .on_press_maybe(std::move(message));
  return ui::tooltip(std::move(button), tooltip_tip<Msg>(tooltip, palette, 1), element::TooltipPosition::top,
                     5, 0);
}

template <class Msg>
Element<Msg> icon_button_face(Element<Msg> icon, float padding, float box_size) {
  using ui = element::Ui<Msg>;
  return ui::button(ui::container(std::move(icon)).width(box_size).height(box_size).center())
      .padding(padding);
}

template <class Msg>
Element<Msg> icon_button(Element<Msg> icon, const std::string& tooltip, Msg message, const Palette& palette,
                         float radius, float padding, float box_size, float scale) {
  Element<Msg> button =
      icon_button_face(std::move(icon), padding, box_size)
          .style(widget_style::icon_button_style(palette.color(ThemeSlot::hover),
                                                 palette.color(ThemeSlot::text_secondary), radius))
          .on_press(std::move(message));
  return attach_tooltip(std::move(button), tooltip, palette, scale);
}

template <class Msg>
Element<Msg> toggle_icon_button(Element<Msg> icon, const std::string& tooltip, bool toggled, Msg message,
                                const Palette& palette, float radius, float padding, float box_size,
                                float scale) {
  Element<Msg> button =
      icon_button_face(std::move(icon), padding, box_size)
          .style(widget_style::toggle_button_style(
              palette.color(ThemeSlot::accent_muted), palette.color(ThemeSlot::hover),
              palette.color(ThemeSlot::accent), palette.color(ThemeSlot::text_secondary), radius, toggled))
          .on_press(std::move(message));
  return attach_tooltip(std::move(button), tooltip, palette, scale);
}

}  // namespace velbrin::shared_widgets
