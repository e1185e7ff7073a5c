#include "app_qt/window_gl_display.h"

#include <QGuiApplication>
#include <cstdlib>
#include <string_view>

#include "base/own_variables.h"

namespace velbrin::app_qt {
namespace {

constexpr const char* kGlIntegrationVariable = "QT_XCB_GL_INTEGRATION";
constexpr std::string_view kEglIntegration = "xcb_egl";

}  // namespace

void draw_window_gl_through_egl() { set_own_variable(kGlIntegrationVariable, kEglIntegration.data()); }

void* window_egl_native_display() {
  const char* integration = std::getenv(kGlIntegrationVariable);
  if (integration == nullptr || integration != kEglIntegration) return nullptr;
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace velbrin::app_qt
