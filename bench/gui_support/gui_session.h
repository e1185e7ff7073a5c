#pragma once

// The whole application in this process, as a user runs it, on a private X server: a home of its
// own, the given script as the login shell, the application's loop and its first window. The
// benchmarks drive it with Qt key events and watch the terminal pane's frames.

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app_qt/application_loop.h"
#include "app_qt/pane_surface.h"
#include "pane_table/pane_table.h"

namespace velbrin::bench {

class GuiSession {
 public:
  // `shell_script` is the body of the login shell (a /bin/sh script).
  explicit GuiSession(const std::string& shell_script);
  ~GuiSession();

  // Runs Qt's events until the condition holds; false after `limit`.
  bool run_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);

  // A key as Qt hands it to the window: posted, delivered by the event loop.
  void post_key(int key, Qt::KeyboardModifiers modifiers, const QString& text);

  // Ctrl+Shift+T; true once the new pane's surface exists.
  bool open_tab();

  // The focused pane's session and surface (none before a tab is open).
  const pane_table::PaneSession* pane() const;
  app_qt::PaneSurface* surface() const;

  // The text of every row of the pane's screen, rows joined by line feeds.
  std::string screen_text() const;

 private:
  std::filesystem::path home_;
  struct Display;
  std::unique_ptr<Display> display_;
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<app_qt::ApplicationLoop> loop_;
};

}  // namespace velbrin::bench
