#pragma once

// A top-level window of the application: it reports its events and stays open on a close
// request until the application closes it.

#include <QWidget>

#include "app/ids.h"
#include "app_qt/qt_toolkit.h"

namespace velbrin::app_qt {

class AppWindow final : public QWidget {
 public:
  AppWindow(app::WindowId id, SharedEventSink events);

  // The next close is the application's own, not a request.
  void allow_close() { closing_ = true; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void report(const app::RuntimeEvent& event);

  app::WindowId id_;
  SharedEventSink events_;
  bool closing_ = false;
  bool shown_ = false;
};

}  // namespace velbrin::app_qt
