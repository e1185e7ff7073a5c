#pragma once

// Which GL display the window's panes draw through, so the native surfaces can draw through the
// same one: each EGL display is a screen of its own in the GL driver, and on the software
// renderer each screen starts its own set of rasterizing threads and keeps its own shader cache.

namespace velbrin::app_qt {

// Has Qt draw its GL contexts through EGL unless the user chose otherwise; before the
// application object exists.
void draw_window_gl_through_egl();

// The Xlib display Qt's EGL contexts are made on, once Qt has chosen its GL layer; none when Qt
// draws through another one, or its EGL display is not started.
void* window_egl_native_display();

}  // namespace velbrin::app_qt
