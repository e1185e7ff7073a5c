#include "computer_use/x_session.h"

#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace velbrin::computer_use {
namespace {

// Xlib's default handler ends the process on any protocol error; a failed request here only
// fails its own operation, which checks the reply it gets.
int ignore_protocol_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

expected<XSession, std::string> XSession::open() {
  XSetErrorHandler(ignore_protocol_error);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    return fail(std::string("cannot open X display ") + (name != nullptr ? name : "(DISPLAY unset)"));
  }
  XSession session(display);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (XTestQueryExtension(display, &event_base, &error_base, &major, &minor) != True)
    return fail(std::string("XTEST extension is not available"));
  return session;
}

}  // namespace velbrin::computer_use
