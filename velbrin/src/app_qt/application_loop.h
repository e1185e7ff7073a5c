#pragma once

// The running application: the messages of the event loop go through the update function and,
// after each batch, the subscriptions and titles are refreshed and every window shows its new view
// (or, when no message changed what views show, only repaints the panes whose picture changed).

#include <QSocketNotifier>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "app/runtime.h"
#include "app_qt/free_memory_release.h"
#include "app_qt/qt_clipboard.h"
#include "app_qt/qt_gui_executor.h"
#include "app_qt/qt_toolkit.h"
#include "desktop/xdg_desktop_opener.h"
#include "os/termination_signals.h"

namespace velbrin::app_qt {

class ApplicationLoop {
 public:
  explicit ApplicationLoop(bool isolated);

  // Builds the application state and opens the first window; the Qt application must exist.
  void boot();

  // Read-only: the state belongs to the update function.
  const app::App& app() const { return app_; }

 private:
  void dispatch(runtime::AppMessage message);
  // Runs an update's task; the views follow once the batch of messages is through.
  void run(runtime::Task task);
  void after_batch();
  // A key a field or control of the window let pass may raise a dialog that takes the keys typed
  // right behind it: those wait until the views show what the key did.
  void hold_keys_after(const runtime::RuntimeEvent& event, runtime::WindowId window);
  void release_keys_once_shown(runtime::WindowId window);
  // SIGTERM, SIGINT and SIGHUP stop the sessions in order, as closing the main window does.
  void watch_termination_signals();

  bool isolated_;
  app::App app_;
  QtClipboard clipboard_;
  desktop::XdgDesktopOpener desktop_;
  QtGuiExecutor executor_;
  QtToolkit toolkit_;
  app::Runtime runtime_;
  bool batch_pending_ = false;
  // A message of the batch may have changed what a view shows: the views are built anew.
  bool views_changed_ = true;
  std::optional<os::TerminationSignals> termination_signals_;
  std::unique_ptr<QSocketNotifier> termination_notifier_;
  FreeMemoryRelease free_memory_;
};

}  // namespace velbrin::app_qt
