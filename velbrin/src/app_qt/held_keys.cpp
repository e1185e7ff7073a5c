#include "app_qt/held_keys.h"

#include <QCoreApplication>
#include <QWidget>

namespace velbrin::app_qt {

bool HeldKeys::keep(const QKeyEvent& key) {
  if (!holding_) return false;
  keys_.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(key.clone())));
  return true;
}

void HeldKeys::release(QWidget& window) {
  holding_ = false;
  while (!holding_ && !keys_.empty()) {
    const std::unique_ptr<QKeyEvent> key = std::move(keys_.front());
    keys_.pop_front();
    QWidget* focused = window.focusWidget();
    QCoreApplication::sendEvent(focused != nullptr ? focused : &window, key.get());
  }
}

}  // namespace velbrin::app_qt
