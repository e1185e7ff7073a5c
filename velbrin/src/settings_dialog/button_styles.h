#pragma once

// The two button looks of the settings page's cards: outlined on the raised background, and
// quiet (a fill only while hovered or selected).

#include "app_runtime/view_element.h"
#include "widget_style/button_styles.h"

namespace velbrin::view {

inline widget_style::ButtonStyleFn settings_bordered_style(const theme::ThemeTokens& p) {
  return widget_style::three_fill_outline_button_style(
      p.color(ThemeSlot::hover), p.color(ThemeSlot::pressed), p.color(ThemeSlot::bg_elevated),
      p.color(ThemeSlot::text_secondary), p.color(ThemeSlot::border), 1);
}

inline widget_style::ButtonStyleFn settings_quiet_style(const theme::ThemeTokens& p, Color text,
                                                        bool selected) {
  return widget_style::pinned_hover_button_style(p.color(ThemeSlot::accent_muted), p.color(ThemeSlot::hover),
                                                 text, 4, selected);
}

}  // namespace velbrin::view
