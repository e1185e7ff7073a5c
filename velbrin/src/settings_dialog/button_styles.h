#pragma once

// The two button looks of the settings page's cards: outlined on the raised background, and
// quiet (a fill only while hovered or selected).

#include "runtime/view_element.h"
#include "widget_style/button_styles.h"

namespace velbrin::settings_dialog {

inline widget_style::ButtonStyleFn settings_bordered_style(const theme::ThemeTokens& p) {
  return widget_style::three_fill_outline_button_style(
      p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::pressed),
      p.color(theme::ThemeSlot::bg_elevated), p.color(theme::ThemeSlot::text_secondary),
      p.color(theme::ThemeSlot::border), 1);
}

inline widget_style::ButtonStyleFn settings_quiet_style(const theme::ThemeTokens& p, element::Color text,
                                                        bool selected) {
  return widget_style::pinned_hover_button_style(p.color(theme::ThemeSlot::accent_muted),
                                                 p.color(theme::ThemeSlot::hover), text, 4, selected);
}

}  // namespace velbrin::settings_dialog
