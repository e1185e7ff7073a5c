#pragma once

// Posts closures to the Qt event loop of the GUI thread.

#include <QObject>

#include "runtime/gui_executor.h"

namespace velbrin::app_qt {

class QtGuiExecutor final : public runtime::GuiExecutor {
 public:
  void post(std::function<void()> work) override;

 private:
  QObject context_;  // lives on the GUI thread; queued calls run there
};

}  // namespace velbrin::app_qt
