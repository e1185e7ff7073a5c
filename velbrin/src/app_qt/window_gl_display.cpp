#include "app_qt/window_gl_display.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <string_view>

#include "base/own_variables.h"

namespace velbrin::app_qt {
namespace {

constexpr const char* kGlIntegrationVariable = "QT_XCB_GL_INTEGRATION";
constexpr std::string_view kEglIntegration = "xcb_egl";

}  // namespace

void draw_window_gl_through_egl() { set_own_variable(kGlIntegrationVariable, kEglIntegration.data()); }

void* window_egl_native_display() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr) return nullptr;
  // Qt picks its GL layer at its first need of one, and asking what the layer can do is one.
  (void)QOpenGLContext::supportsThreadedOpenGL();
  // The EGL display on Qt's Xlib display is started only while Qt draws through EGL: not under
  // GLX, whether the user chose it or Qt fell back to it when EGL did not start.
  const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x11->display(), nullptr);
  if (display == EGL_NO_DISPLAY || eglQueryString(display, EGL_VENDOR) == nullptr) return nullptr;
  return x11->display();
}

}  // namespace velbrin::app_qt
