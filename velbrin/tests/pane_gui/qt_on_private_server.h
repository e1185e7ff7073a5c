#pragma once

// The Qt application of a pane test, on the test's own X server.

#include <QtGlobal>
#include <memory>

#include "../support/private_x_server.h"

namespace velbrin::app_qt {

template <class Application>
std::unique_ptr<Application> start_qt_on(const test_support::PrivateXServer& server) {
  qputenv("DISPLAY", server.name().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt keeps the arguments for the application's lifetime.
  static int argc = 1;
  static char name[] = "velbrin_pane_gui_tests";
  static char* argv[] = {name, nullptr};
  return std::make_unique<Application>(argc, argv);
}

}  // namespace velbrin::app_qt
