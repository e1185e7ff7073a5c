#include "app_qt/pane_surface.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QWheelEvent>
#include <mutex>

#include "app_qt/window_input.h"
#include "pane_pointer/wheel_report.h"
#include "pane_state/pane_grid.h"
#include "view/drop_zone.h"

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
  const std::optional<PaneFrameSource> drawn = source();
  if (!drawn || !painter_.paint(*drawn, target)) {
    // Nothing to draw with (no session, no font): a plain background.
    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }
  if (drawn && drawn->drop_zone)
    tint_drop_zone(*drawn->drop_zone, drawn->theme.color(theme::ThemeSlot::accent));
}

void PaneSurface::tint_drop_zone(const view::RelativeRect& zone, const theme::ThemeColor& accent) {
  // The renderer's vertex array and program stay bound after it draws; the painter must not
  // change their state.
  QOpenGLExtraFunctions* gl = context()->extraFunctions();
  gl->glBindVertexArray(0);
  gl->glUseProgram(0);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  QPainter painter(this);
  painter.fillRect(QRectF(zone.x * width(), zone.y * height(), zone.width * width(), zone.height * height()),
                   QColor::fromRgbF(accent.r, accent.g, accent.b, view::kDropZoneAlpha));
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

std::optional<PaneFrameSource> PaneSurface::source() const {
  if (!sources_ || !*sources_) return std::nullopt;
  return (*sources_)(pane_);
}

namespace {

pane_pointer::PointerButton pointer_button(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return pane_pointer::PointerButton::Left;
    case Qt::RightButton:
      return pane_pointer::PointerButton::Right;
    case Qt::MiddleButton:
      return pane_pointer::PointerButton::Middle;
    default:
      return pane_pointer::PointerButton::Other;
  }
}

}  // namespace

void PaneSurface::pointer(const pane_pointer::PointerAction& action, std::optional<QPointF> at,
                          Qt::KeyboardModifiers modifiers) {
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->view || !pane->raster || !pane->screen) return;
  std::optional<CellPixels> cell;
  {
    std::lock_guard lock(pane->raster->mutex);
    cell = pane_cell_pixels(*pane->raster);
  }
  if (!cell) return;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  {
    std::lock_guard lock(pane->screen->mutex);
    columns = pane->screen->screen.cols;
    rows = pane->screen->screen.rows;
  }
  // Physical pixels throughout, as the pane is drawn.
  const float ratio = static_cast<float>(devicePixelRatioF());
  const float width = static_cast<float>(this->width()) * ratio;
  const float height = static_cast<float>(this->height()) * ratio;
  const pane_state::FittedGrid fitted = pane_state::fitted_grid(
      false, width, height, static_cast<float>(cell->width), static_cast<float>(cell->height), columns, rows);
  const pane_pointer::PointerContext context{
      .screen = pane->screen.get(),
      .bounds = {0, 0, width, height},
      .cells = pane_pointer::cell_geometry_of(fitted, false),
      .modifiers = {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
                    modifiers.testFlag(Qt::MetaModifier)},
      .wheel_lines = pane_pointer::wheel_lines_from_setting(
          static_cast<std::uint32_t>(QApplication::wheelScrollLines())),
      .now = std::chrono::steady_clock::now(),
  };
  std::optional<pane_pointer::PointerPosition> position;
  if (at)
    position = pane_pointer::PointerPosition{static_cast<float>(at->x()) * ratio,
                                             static_cast<float>(at->y()) * ratio};
  std::vector<pane_pointer::PaneOutput> outputs;
  {
    std::lock_guard lock(pane->view->lock);
    outputs = pane_pointer::pane_pointer_event(*pane->view, interaction_, context, action, position);
  }
  report_outputs(outputs);
}

void PaneSurface::report_outputs(const std::vector<pane_pointer::PaneOutput>& outputs) {
  for (const pane_pointer::PaneOutput& output : outputs) {
    if (std::holds_alternative<pane_pointer::pane_output::Redraw>(output)) {
      update();
    } else if (report_) {
      report_(element::PanePointer{output});
    }
  }
}

void PaneSurface::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  pointer(pane_pointer::pointer::Pressed{pointer_button(event->button())}, event->position(),
          event->modifiers());
  event->accept();
}

void PaneSurface::mouseReleaseEvent(QMouseEvent* event) {
  pointer(pane_pointer::pointer::Released{pointer_button(event->button())}, event->position(),
          event->modifiers());
  event->accept();
}

void PaneSurface::mouseMoveEvent(QMouseEvent* event) {
  pointer(pane_pointer::pointer::Moved{}, event->position(), event->modifiers());
  event->accept();
}

void PaneSurface::wheelEvent(QWheelEvent* event) {
  // Notches unless the device reports pixels.
  const QPoint pixels = event->pixelDelta();
  const pane_pointer::pointer::Wheel wheel =
      pixels.isNull()
          ? pane_pointer::pointer::Wheel{static_cast<float>(event->angleDelta().y()) / 120.0f, false}
          : pane_pointer::pointer::Wheel{static_cast<float>(pixels.y()), true};
  pointer(wheel, event->position(), event->modifiers());
  event->accept();
}

void PaneSurface::enterEvent(QEnterEvent* event) {
  pointer(pane_pointer::pointer::Entered{}, event->position(), QApplication::keyboardModifiers());
}

void PaneSurface::leaveEvent(QEvent*) {
  pointer(pane_pointer::pointer::Left{}, std::nullopt, QApplication::keyboardModifiers());
}

void PaneSurface::focusOutEvent(QFocusEvent* event) {
  QOpenGLWidget::focusOutEvent(event);
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->view || !pane->screen) return;
  std::optional<pane_pointer::pane_output::MouseReport> release;
  {
    std::lock_guard lock(pane->view->lock);
    release = pane_pointer::pane_focus_lost(*pane->view, interaction_, *pane->screen);
  }
  if (release) report_outputs({*release});
}

}  // namespace velbrin::app_qt
