#pragma once

// A GL 3.3 core context made current on an offscreen surface, for the pane tests that draw.

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <memory>
#include <optional>

namespace velbrin::app_qt {

struct OffscreenGl {
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
};

// None when the GL driver makes no such context; after the application object exists.
inline std::optional<OffscreenGl> current_offscreen_gl() {
  QSurfaceFormat format;
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  OffscreenGl gl{std::make_unique<QOffscreenSurface>(), std::make_unique<QOpenGLContext>()};
  gl.surface->setFormat(format);
  gl.surface->create();
  gl.context->setFormat(format);
  if (!gl.context->create() || !gl.context->makeCurrent(gl.surface.get())) return std::nullopt;
  return gl;
}

}  // namespace velbrin::app_qt
