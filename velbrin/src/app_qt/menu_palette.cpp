/*
 * Overwrites the background, text and highlight roles of the palette it is given with the menu
 * style's colours; other roles pass through unchanged.
 */
#include "app_qt/menu_palette.h"

#include "app_qt/qt_text.h"

namespace velbrin::app_qt {

QPalette menu_palette(QPalette palette, const element::MenuStyle& style) {
  // Without a colour group, setColor covers active, inactive and disabled alike.
  for (const QPalette::ColorRole role :
       {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
    palette.setColor(role, qt_color(style.background));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, qt_color(style.text));
  palette.setColor(QPalette::Highlight, qt_color(style.selected_background));
  palette.setColor(QPalette::HighlightedText, qt_color(style.selected_text));
  return palette;
}

}  // namespace velbrin::app_qt
