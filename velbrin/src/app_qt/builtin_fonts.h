#pragma once

// The toolkit's font settings: the built-in faces, the default text size and antialiasing.

#include <vector>

#include "fonts/font_settings.h"

namespace velbrin::app_qt {

inline constexpr int kDefaultTextPixelSize = 16;

// Adds each face to Qt's application fonts straight from the bytes inside the executable (no
// copy); a face Qt cannot read is left out. Needs the QApplication.
void register_builtin_fonts(const std::vector<fonts::BuiltinFont>& faces);

// The default font keeps the system's face, at 16 pixels with antialiasing on.
void apply_default_text_settings();

}  // namespace velbrin::app_qt
