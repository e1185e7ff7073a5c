#pragma once

// One connection to the X server for one desktop operation: opened on the display named by
// DISPLAY, closed when the session goes. Requests that fail on the server side (a window that
// vanished between two calls) are reported through return values, never by ending the process.

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "base/expected.h"

namespace velbrin::computer_use {

class XSession {
 public:
  // Errors: "cannot open X display <name>", "XTEST extension is not available".
  static expected<XSession, std::string> open();

  Display* display() const { return display_.get(); }
  Window root() const { return DefaultRootWindow(display_.get()); }

 private:
  struct Close {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };
  explicit XSession(Display* display) : display_(display) {}

  std::unique_ptr<Display, Close> display_;
};

}  // namespace velbrin::computer_use
