/*
 * An event filter on the widget looks for the left button's release while a timer polls the button
 * itself and sends a made-up release once it is up. Whichever comes first ends the watch through
 * finish(), which acts only once.
 */
#include "app_qt/frame_release.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace velbrin::app_qt {
namespace {

class FrameReleaseWatcher final : public QObject {
 public:
  // As the target's child, the watcher is deleted with it and needs no other owner.
  explicit FrameReleaseWatcher(QWidget* target) : QObject(target), target_(target) {
    target->installEventFilter(this);
    timer_.setInterval(kFrameReleasePollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Our own release passes here too; either way the watch is over.
    if (watched == target_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      finish();
    return false;
  }

 private:
  void poll() {
    if (done_ || (QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    const QPointF global = QCursor::pos();
    QMouseEvent release(QEvent::MouseButtonRelease, target_->mapFromGlobal(global), global, Qt::LeftButton,
                        Qt::NoButton, QGuiApplication::keyboardModifiers());
    // This runs eventFilter() before it returns, so finish() may already have been called; done_
    // turns the second call into a no-op.
    QCoreApplication::sendEvent(target_, &release);
    finish();
  }

  void finish() {
    if (done_) return;
    done_ = true;
    timer_.stop();
    target_->removeEventFilter(this);
    // Deferred, because finish() runs inside this object's own event filter or timer callback.
    deleteLater();
  }

  QWidget* target_;
  QTimer timer_;
  bool done_ = false;
};

}  // namespace

void watch_frame_release(QWidget* target) {
  if (target != nullptr) new FrameReleaseWatcher(target);
}

}  // namespace velbrin::app_qt
