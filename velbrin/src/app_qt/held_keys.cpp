/*
 * Queues clones of key and input-method events while holding, then replays them until the queue is
 * empty or a handler calls hold() again.
 */
#include "app_qt/held_keys.h"

#include <QCoreApplication>
#include <QWidget>

namespace velbrin::app_qt {

bool HeldKeys::keep(const QEvent& event) {
  if (!holding_) return false;
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      keys_.push_back(std::unique_ptr<QEvent>(event.clone()));
      return true;
    default:
      return false;
  }
}

void HeldKeys::release(QWidget& window) {
  // Cleared first, so that keep() does not queue the replayed keys again.
  holding_ = false;
  while (!holding_ && !keys_.empty()) {
    const std::unique_ptr<QEvent> key = std::move(keys_.front());
    keys_.pop_front();
    // Looked up for each key, since the one before may have moved the focus.
    QWidget* focused = window.focusWidget();
    QCoreApplication::sendEvent(focused != nullptr ? focused : &window, key.get());
  }
}

}  // namespace velbrin::app_qt
