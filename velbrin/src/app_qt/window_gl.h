#pragma once

// The offscreen GL context a window's panes are drawn in. The window itself stays a plain raster
// surface (a GL child would make Qt compose the whole window through GL on every frame): each pane
// draws into a framebuffer of its own here and hands the window only the rows that changed. One
// context per top-level window, kept as its child, so a window's panes share it and it goes with
// the window.

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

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

 private:
  explicit WindowGl(QWidget& window);

  QOffscreenSurface surface_;
  QOpenGLContext context_;  // after the surface: it goes first, while the surface can still take it
  bool created_ = false;
};

}  // namespace velbrin::app_qt
