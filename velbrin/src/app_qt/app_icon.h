#pragma once

// The application icon: an SVG document carried in the executable, drawn at 256 by 256.

#include <optional>

#include "runtime/toolkit_action.h"

namespace velbrin::app_qt {

// Premultiplied RGBA, 256 by 256; none when the document cannot be read.
std::optional<runtime::WindowIcon> rasterize_app_icon();

// The window icon: the rendering in straight alpha, or none.
std::optional<runtime::WindowIcon> make_window_icon();

}  // namespace velbrin::app_qt
