#pragma once

// The offscreen GL context a window's panes are drawn in, and the one cell renderer they draw with.
// The window itself stays a plain raster surface (a GL child would make Qt compose the whole window
// through GL on every frame): each pane draws into a framebuffer of its own here and hands the
// window only the rows that changed. One context per top-level window, kept as its child, so a
// window's panes share it, its shaders and its glyph atlas, and they go with the window.

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "app_qt/pane_painter.h"

class QWidget;

namespace velbrin::app_qt {

class WindowGl final : public QObject {
 public:
  // The context of the window `widget` lies in, made on first use.
  static WindowGl& of(QWidget& widget);
  // False when the GL stack gave no context.
  bool make_current();
  void done_current();
  QOpenGLContext& context() { return context_; }
  // Used with the context current; each pane gives back its own state in it as it leaves.
  PanePainter& painter() { return painter_; }
  ~WindowGl() override;

 private:
  explicit WindowGl(QWidget& window);

  // The panes' pictures are framebuffers that keep each frame drawn into them. Before the context:
  // panes still give back their state as the context goes.
  PanePainter painter_{gpu::PipelineOptions{.target_keeps_frames = true}};
  QOffscreenSurface surface_;
  QOpenGLContext context_;  // after the surface: it goes first, while the surface can still take it
  bool created_ = false;
};

}  // namespace velbrin::app_qt
