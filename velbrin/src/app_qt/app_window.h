#pragma once

// A top-level window of the application: it reports its events and stays open on a close
// request until the application closes it.

#include <QWidget>
#include <optional>

#include "app_qt/qt_toolkit.h"
#include "app_qt/window_host.h"
#include "app_qt/window_input.h"
#include "app_qt/window_manager_states.h"
#include "runtime/ids.h"

namespace velbrin::app_qt {

class AppWindow final : public QWidget {
 public:
  // `state_notices` are on the toolkit's connection, which every window shares.
  AppWindow(runtime::WindowId id, SharedEventSink events, WindowManagerStateNotices state_notices);

  // The next close is the application's own, not a request.
  void allow_close() { closing_ = true; }

  // The window's content: its element tree.
  WindowHost& host() { return *host_; }

 protected:
  bool event(QEvent* event) override;
  // Touch is watched on the native window, before the widgets (and the mouse events Qt makes
  // from unhandled touches) see it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void report(const runtime::RuntimeEvent& event, runtime::Capture capture = runtime::Capture::Ignored);
  void report_all(const std::vector<runtime::RuntimeEvent>& events);
  void report_scale_change();

  runtime::WindowId id_;
  SharedEventSink events_;
  bool closing_ = false;
  bool shown_ = false;
  ImeComposition composition_;
  std::optional<float> reported_scale_;
  WindowManagerStateNotices state_notices_;
  WindowHost* host_;
};

}  // namespace velbrin::app_qt
