#pragma once

// The colours of a drop-down's open list as a Qt palette. Styles paint a list's panel, rows and
// check boxes from different roles (a menu's panel from the base colour), so every one of them
// takes the menu style's colours: a role left alone keeps the application's light default and
// puts the option texts on white.

#include <QPalette>

#include "element/style.h"

namespace velbrin::app_qt {

QPalette menu_palette(QPalette palette, const element::MenuStyle& style);

}  // namespace velbrin::app_qt
