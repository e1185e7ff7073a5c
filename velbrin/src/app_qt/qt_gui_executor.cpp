/*
 * Queues every closure, even one posted from the GUI thread itself.
 */
#include "app_qt/qt_gui_executor.h"

#include <QMetaObject>

namespace velbrin::app_qt {

void QtGuiExecutor::post(std::function<void()> work) {
  QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

}  // namespace velbrin::app_qt
