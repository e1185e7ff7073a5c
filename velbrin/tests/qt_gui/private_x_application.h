#pragma once

// The binary's one QApplication, on the xcb platform of a private X server whose screen has a
// device pixel ratio of 2; made by whichever suite asks first.

#include <QApplication>
#include <cstdlib>

#include "../support/private_x_server.h"

namespace velbrin::app_qt {

// False when Xvfb did not start.
inline bool start_private_x_application() {
  static test_support::PrivateXServer server;
  if (server.name().empty()) return false;
  if (QApplication::instance() != nullptr) return true;
  ::setenv("DISPLAY", server.name().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("QT_SCALE_FACTOR", "2", 1);
  static int argc = 1;
  static char name[] = "velbrin_qt_gui_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // never destroyed: Qt's input devices must not outlive it at exit
  return true;
}

}  // namespace velbrin::app_qt
