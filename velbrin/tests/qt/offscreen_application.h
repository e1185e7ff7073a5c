#pragma once

// One QApplication on Qt's offscreen platform for the whole test program.

#include <QApplication>

namespace velbrin::app_qt {

inline void ensure_offscreen_application() {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "velbrin_qt_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not outlive it at exit, whatever the test ran.
  new QApplication(argc, argv);
}

}  // namespace velbrin::app_qt
