/*
 * Translates what Qt tells one top-level window into runtime events and passes them, with the
 * window's id, to a sink shared through events_. Events come in by three ways: the widget's own
 * event handler, a filter on the native window for touches, and the raw native messages. They
 * leave through report, which traces them on the host. Keys and compositions are first offered to
 * the host, which can hold them back or give them to a focused control. The first Show sets the
 * scale that later scale changes are compared with.
 */
#include "app_qt/app_window.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTouchEvent>
#include <QWindow>

namespace velbrin::app_qt {
namespace {

element::Point point_of(QPointF point) {
  return {static_cast<float>(point.x()), static_cast<float>(point.y())};
}

// The free area of the screen the window is on; none before it has one.
std::optional<element::Rect> screen_area_of(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return std::nullopt;
  const QRect area = screen->availableGeometry();
  return element::Rect{static_cast<float>(area.x()), static_cast<float>(area.y()),
                       static_cast<float>(area.width()), static_cast<float>(area.height())};
}

}  // namespace

AppWindow::AppWindow(runtime::WindowId id, SharedEventSink events, WindowManagerStateNotices state_notices)
    : id_(id), events_(std::move(events)), state_notices_(state_notices) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // Qt deletes the window once a close is accepted, so a pointer to it must not be used after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  // Without this, Qt sends mouse moves only while a button is down.
  setMouseTracking(true);
  setAttribute(Qt::WA_InputMethodEnabled);
  host_ = new WindowHost(this);
  host_->set_reporter(
      [this](const runtime::RuntimeEvent& event, runtime::Capture capture) { report(event, capture); });
}

void AppWindow::report(const runtime::RuntimeEvent& event, runtime::Capture capture) {
  host_->trace_input(event, capture, [&] {
    // The shared sink may be empty; the event is then dropped.
    if (*events_) (*events_)(event, capture, id_);
  });
}

void AppWindow::resizeEvent(QResizeEvent* event) {
  // No layout manages the host, so it is fitted to the window by hand.
  host_->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void AppWindow::report_all(const std::vector<runtime::RuntimeEvent>& events) {
  for (const runtime::RuntimeEvent& event : events) report(event);
}

void AppWindow::report_scale_change() {
  // Until the first Show there is no reported scale to compare with; that Show records it.
  if (!shown_) return;
  if (const auto rescaled = rescale_event(reported_scale_, devicePixelRatioF())) {
    reported_scale_ = rescaled->scale_factor;
    report(*rescaled);
  }
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
  // Touches are reported here but not consumed: the event goes on to Qt's usual handling in every
  // case.
  if (watched == windowHandle()) {
    switch (event->type()) {
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
        report_all(touch_events(*static_cast<QTouchEvent*>(event)));
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QVariant AppWindow::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The window takes composed text itself, so input methods must stay enabled on it whichever part
  // of the content is in use.
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

bool AppWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      // The order matters: a key that has to wait is taken before it can act on anything, then a
      // focused control gets its chance, and what is left goes to the application.
      if (host_->key_waits(key)) return true;
      host_->hide_tip_for_key(key);
      if (host_->focused_control_key(key)) return true;
      runtime::KeyPressed press = key_pressed_event(key);
      // What a focused button or list lets pass stops at its dialog or bar, as a field's keys do.
      press.from_field = host_->control_has_focus();
      report(press);
      return true;
    }
    case QEvent::KeyRelease: {
      // Releases wait like presses, or they would overtake a press that is still held back.
      if (host_->key_waits(*event)) return true;
      report(key_released_event(*static_cast<QKeyEvent*>(event)));
      return true;
    }
    case QEvent::InputMethod:
      if (host_->key_waits(*event)) return true;
      report_all(composition_.on_input_method(*static_cast<QInputMethodEvent*>(event)));
      event->accept();
      return true;
    case QEvent::ScreenChangeInternal:
      report_scale_change();
      break;
    case QEvent::Show:
      // A re-created native window needs the touch watch again.
      if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
      // Show comes again each time a hidden window reappears; the opening is reported once.
      if (!shown_) {
        shown_ = true;
        reported_scale_ = static_cast<float>(devicePixelRatioF());
        report(runtime::WindowOpenedEvent{point_of(QPointF(pos())),
                                          {static_cast<float>(width()), static_cast<float>(height())},
                                          screen_area_of(*this)});
      }
      break;
    case QEvent::Enter:
      report(runtime::CursorEntered{});
      break;
    case QEvent::Leave:
      report(runtime::CursorLeft{});
      break;
    case QEvent::Move:
      report(runtime::WindowMovedEvent{point_of(QPointF(pos())), screen_area_of(*this)});
      break;
    case QEvent::Resize: {
      // A scale change on the same screen shows up as a resize of the native window.
      report_scale_change();
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      report(runtime::WindowResizedEvent{
          {static_cast<float>(size.width()), static_cast<float>(size.height())}, screen_area_of(*this)});
      break;
    }
    case QEvent::WindowActivate:
      report(runtime::WindowFocusedEvent{});
      break;
    case QEvent::WindowStateChange:
      // Minimised, maximised or fullscreen, by the program's own buttons or by the window system.
      report_all(
          window_state_events(static_cast<QWindowStateChangeEvent*>(event)->oldState(), windowState()));
      break;
    case QEvent::WindowDeactivate:
      // The composition is ended before the focus loss is reported, so its closing events reach
      // the application first.
      report_all(composition_.on_focus_lost());
      host_->end_pane_composition();
      report(runtime::WindowUnfocusedEvent{});
      break;
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // A drag without URLs is not accepted here. Of several files the first is announced, while a
      // drop reports each: three files give one FileHovered and three FileDropped.
      if (drag->mimeData()->hasUrls() && !drag->mimeData()->urls().isEmpty()) {
        report(runtime::FileHovered{drag->mimeData()->urls().front().toLocalFile().toStdString()});
        drag->acceptProposedAction();
      }
      return true;
    }
    case QEvent::DragLeave:
      report(runtime::FilesHoveredLeft{});
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      for (const QUrl& url : drop->mimeData()->urls())
        report(runtime::FileDropped{url.toLocalFile().toStdString()});
      drop->acceptProposedAction();
      return true;
    }
    default:
      break;
  }
  // Cases that break still get Qt's own handling, which is what calls resizeEvent and closeEvent;
  // those that return true end here.
  return QWidget::event(event);
}

bool AppWindow::nativeEvent(const QByteArray& type, void* message, qintptr* result) {
  // The occlusion stream leaves this window's states to the toolkit's connection, which reads them.
  if (state_notices_.tells(type, message, static_cast<std::uint32_t>(internalWinId())))
    report(runtime::WindowManagerStateEvent{});
  // The message is only looked at; Qt still receives it.
  return QWidget::nativeEvent(type, message, result);
}

// A close takes two rounds. The first is refused and reported as a request; when the application
// agrees it calls allow_close and closes again, and that round is reported as closed and accepted.
void AppWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    report(runtime::WindowClosedEvent{});
    event->accept();
    return;
  }
  event->ignore();
  report(runtime::CloseRequested{});
}

}  // namespace velbrin::app_qt
