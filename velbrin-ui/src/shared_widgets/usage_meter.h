#pragma once

// One line of an agent's usage: a short label, a thin bar filled to the percentage, the rounded
// percentage and an optional trailing text (for example the time until the window resets).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "element/builders.h"
#include "theme/tokens.h"
#include "ui_text/interface_language.h"
#include "widget_style/container_styles.h"

namespace velbrin::shared_widgets {

// The fill colour follows the unrounded share: error from 95, warning from 80.
inline theme::ThemeSlot usage_meter_fill(float clamped_percent) {
  if (clamped_percent >= 95) return theme::ThemeSlot::error;
  if (clamped_percent >= 80) return theme::ThemeSlot::warning;
  return theme::ThemeSlot::text_muted;
}

inline float clamp_percent(float percent) {
  if (std::isnan(percent)) return 0;
  return std::clamp(percent, 0.0f, 100.0f);
}

template <class Msg>
element::Element<Msg> usage_meter(const std::string& label, float percent, std::optional<std::string> suffix,
                                  const theme::ThemeTokens& palette, float scale) {
  using ui = element::Ui<Msg>;
  using element::Length;
  using theme::ThemeSlot;
  const float p = clamp_percent(percent);
  const auto filled = static_cast<std::uint16_t>(std::lround(p));
  const std::uint16_t rest = static_cast<std::uint16_t>(100 - filled);
  // Each part keeps at least one share, so an empty or full bar still lays out.
  element::Element<Msg> bar =
      ui::row(ui::container(ui::space())
                  .width(Length::fill_portion(std::max<std::uint16_t>(filled, 1)))
                  .height(Length::fill())
                  .style(widget_style::small_rounded_fill_style(palette.color(usage_meter_fill(p)))),
              ui::container(ui::space())
                  .width(Length::fill_portion(std::max<std::uint16_t>(rest, 1)))
                  .height(Length::fill()))
          .spacing(0);
  element::Element<Msg> track =
      ui::container(std::move(bar))
          .width(Length::fill())
          .height(6)
          .style(widget_style::small_rounded_fill_style(palette.color(ThemeSlot::border_subtle)));
  const auto text = [&](std::string content, ThemeSlot slot) {
    return ui::text(std::move(content)).size(9 * scale).line_height(1.3f).color(palette.color(slot));
  };
  std::vector<element::Element<Msg>> parts;
  parts.push_back(text(ui_text::fixed_text(label), ThemeSlot::text_muted));
  parts.push_back(ui::container(std::move(track)).width(Length::fill()).align_y(element::Align::center));
  parts.push_back(text(std::to_string(filled) + "%", ThemeSlot::text_secondary));
  if (suffix) parts.push_back(text(std::move(*suffix), ThemeSlot::text_muted));
  return ui::row(std::move(parts)).spacing(2 * scale).align_y(element::Align::center).width(Length::fill());
}

}  // namespace velbrin::shared_widgets
