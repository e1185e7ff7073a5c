#include "app_qt/window_gl.h"

#include <QSurfaceFormat>
#include <QWidget>

#include "base/log.h"
#include "os/free_memory.h"

namespace velbrin::app_qt {
namespace {

constexpr const char* kWindowGlName = "velbrin-window-gl";

}  // namespace

WindowGl& WindowGl::of(QWidget& widget) {
  QWidget* window = widget.window();
  if (QObject* found = window->findChild<QObject*>(kWindowGlName, Qt::FindDirectChildrenOnly)) {
    if (auto* gl = dynamic_cast<WindowGl*>(found)) return *gl;
  }
  return *new WindowGl(*window);
}

WindowGl::WindowGl(QWidget& window) : QObject(&window) {
  setObjectName(kWindowGlName);
  // The cell renderer's shaders are written for the core profile.
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  surface_.setFormat(format);
  surface_.create();
  context_.setFormat(format);
  created_ = surface_.isValid() && context_.create();
  if (!created_) log::write_line(log::kApp, "terminal pane: no offscreen GL context for the window's panes");
  unused_wait_.setSingleShot(true);
  unused_wait_.setInterval(kWindowGlUnusedWait);
  connect(&unused_wait_, &QTimer::timeout, this, [this] {
    if (!unused_ || !unused_()) return;
    log::write_line(log::kApp,
                    "terminal pane: the window's GL context goes while the native surface shows its panes");
    // Not found by the panes while it waits to go: a draw before then makes a new one.
    setObjectName(QString());
    deleteLater();
  });
  // The driver's state for the context and its shaders is freed inside the allocator's heaps.
  connect(this, &QObject::destroyed, [] { os::release_free_memory(); });
}

void WindowGl::go_when_unused(std::function<bool()> unused) {
  unused_ = std::move(unused);
  unused_wait_.start();
}

WindowGl::~WindowGl() {
  // The renderer's objects go while their context is still there to take them.
  if (!painter_.holds_gl_objects() || !make_current()) return;
  painter_.release();
  done_current();
}

bool WindowGl::make_current() { return created_ && context_.makeCurrent(&surface_); }

void WindowGl::done_current() {
  if (QOpenGLContext::currentContext() == &context_) context_.doneCurrent();
}

}  // namespace velbrin::app_qt
