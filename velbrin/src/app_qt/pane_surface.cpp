#include "app_qt/pane_surface.h"

#include <QInputMethodEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "app_qt/window_input.h"

namespace velbrin::app_qt {

PaneSurface::PaneSurface(QWidget* parent) : QOpenGLWidget(parent) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::ClickFocus);
}

void PaneSurface::resizeGL(int, int) {
  // Physical pixels: the cell grid is sized from them.
  const qreal ratio = devicePixelRatioF();
  if (report_)
    report_(element::PaneResized{
        {static_cast<float>(qRound(width() * ratio)), static_cast<float>(qRound(height() * ratio))}});
}

void PaneSurface::paintGL() {
  const qreal ratio = devicePixelRatioF();
  const gpu::RenderTarget target{defaultFramebufferObject(),
                                 static_cast<std::uint32_t>(qRound(width() * ratio)),
                                 static_cast<std::uint32_t>(qRound(height() * ratio))};
  if (sources_ && *sources_) {
    if (const std::optional<PaneFrameSource> source = (*sources_)(pane_);
        source && painter_.paint(*source, target))
      return;
  }
  // Nothing to draw with (no session, no font): a plain background.
  QOpenGLFunctions* gl = context()->functions();
  gl->glClearColor(0, 0, 0, 1);
  gl->glClear(GL_COLOR_BUFFER_BIT);
}

void PaneSurface::inputMethodEvent(QInputMethodEvent* event) {
  if (report_) {
    if (!event->commitString().isEmpty()) report_(element::PaneCommit{event->commitString().toStdString()});
    const QString& preedit = event->preeditString();
    std::optional<std::pair<std::size_t, std::size_t>> cursor;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
      if (attribute.type == QInputMethodEvent::Cursor && attribute.length > 0) {
        const std::size_t at = utf8_offset(preedit, attribute.start);
        cursor = std::pair{at, at};
      }
    }
    report_(element::PanePreedit{preedit.toStdString(), cursor});
  }
  event->accept();
}

QVariant PaneSurface::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return true;
  return QOpenGLWidget::inputMethodQuery(query);
}

}  // namespace velbrin::app_qt
