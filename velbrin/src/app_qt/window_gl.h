#pragma once

// The offscreen GL context a window's panes are drawn in, and the one cell renderer they draw with.
// The window itself stays a plain raster surface (a GL child would make Qt compose the whole window
// through GL on every frame): each pane draws into a framebuffer of its own here and hands the
// window only the rows that changed. One context per top-level window, kept as its child, so a
// window's panes share it, its shaders and its glyph atlas, and they go with the window. It is
// made at a pane's first draw, and goes while the native surface shows all the window's panes.

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTimer>
#include <chrono>
#include <functional>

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
  // Panes the native surface shows draw here only now and then (beneath it after a resize, or
  // while something covers it). A moment after this call, if `unused` says no pane holds anything
  // here, the context and the renderer go, and the next draw makes them again.
  void go_when_unused(std::function<bool()> unused);
  ~WindowGl() override;

 private:
  explicit WindowGl(QWidget& window);

  // The panes' pictures are framebuffers that keep each frame drawn into them. Before the context:
  // panes still give back their state as the context goes.
  PanePainter painter_{gpu::PipelineOptions{.target_keeps_frames = true}};
  QOffscreenSurface surface_;
  QOpenGLContext context_;  // after the surface: it goes first, while the surface can still take it
  bool created_ = false;
  QTimer unused_wait_;
  std::function<bool()> unused_;
};

inline constexpr std::chrono::milliseconds kWindowGlUnusedWait{2000};

}  // namespace velbrin::app_qt
