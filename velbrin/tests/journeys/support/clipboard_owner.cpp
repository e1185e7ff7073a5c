#include "clipboard_owner.h"

#include <poll.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace velbrin::journeys {

ClipboardOwner::ClipboardOwner(const std::string& display_name, std::string text) : text_(std::move(text)) {
  display_ = XOpenDisplay(display_name.c_str());
  if (display_ == nullptr) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
  XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
  owned_ = XGetSelectionOwner(display_, clipboard) == window_;
  // From here on only the serving thread uses the connection.
  server_ = std::thread([this] { serve(); });
}

ClipboardOwner::~ClipboardOwner() {
  stop_ = true;
  if (server_.joinable()) server_.join();
  if (display_ != nullptr) XCloseDisplay(display_);
}

void ClipboardOwner::serve() {
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  while (!stop_) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) answer(event.xselectionrequest);
    }
    // Wakes up now and then to see whether the owner is being destroyed.
    poll(&connection, 1, 50);
  }
}

void ClipboardOwner::answer(const XSelectionRequestEvent& request) {
  const Atom targets = XInternAtom(display_, "TARGETS", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  const bool ascii = std::all_of(text_.begin(), text_.end(), [](char c) { return (c & 0x80) == 0; });
  // Clients from before ICCCM 2 name no property: the target's name is the property then.
  const Atom property = request.property != None ? request.property : request.target;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  const int length = static_cast<int>(text_.size());
  bool given = true;
  if (request.target == targets) {
    std::vector<Atom> offered = {targets, utf8};
    if (ascii) offered.push_back(XA_STRING);
    XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
  } else if (request.target == utf8) {
    XChangeProperty(display_, request.requestor, property, utf8, 8, PropModeReplace, bytes, length);
  } else if (request.target == XA_STRING && ascii) {
    XChangeProperty(display_, request.requestor, property, XA_STRING, 8, PropModeReplace, bytes, length);
  } else {
    given = false;
  }
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = given ? property : None;
  notify.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
  XFlush(display_);
}

}  // namespace velbrin::journeys
