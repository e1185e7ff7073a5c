/*
 * Takes CLIPBOARD on a connection of its own and serves requests from a background thread until
 * destruction. The loop in serve passes a SelectionRequest to answer, which lists the formats,
 * refuses, or has give write the text; a PropertyNotify goes to continue_transfer, which sends the
 * next piece of a long text. A transfer stays in transfers_ from give until the requestor deletes
 * the closing empty piece, or until a new request for the same property replaces it.
 */
#include "clipboard_owner.h"

#include <poll.h>

#include <X11/Xatom.h>

#include <algorithm>

namespace velbrin::journeys {

ClipboardOwner::ClipboardOwner(const std::string& display_name, std::string text, Handover handover)
    : text_(std::move(text)), handover_(handover) {
  display_ = XOpenDisplay(display_name.c_str());
  // Without a connection no thread starts and owns() stays false.
  if (display_ == nullptr) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
  XSetSelectionOwner(display_, clipboard, window_, CurrentTime);
  // Setting the owner returns no result, so the server is asked who owns the selection now; the
  // reply also proves the request was processed.
  owned_ = XGetSelectionOwner(display_, clipboard) == window_;
  // From here on only the serving thread uses the connection.
  server_ = std::thread([this] { serve(); });
}

ClipboardOwner::~ClipboardOwner() {
  stop_ = true;
  // The thread has to end before the connection it uses is closed. With no events arriving it
  // notices the flag within about 50 ms.
  if (server_.joinable()) server_.join();
  if (display_ != nullptr) XCloseDisplay(display_);
}

void ClipboardOwner::serve() {
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  while (!stop_) {
    // Empties Xlib's own queue first: events already read into it no longer make the socket
    // readable, so poll would not wake for them.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) answer(event.xselectionrequest);
      if (event.type == PropertyNotify) continue_transfer(event.xproperty);
    }
    // Wakes up now and then to see whether the owner is being destroyed.
    poll(&connection, 1, 50);
  }
}

void ClipboardOwner::answer(const XSelectionRequestEvent& request) {
  const Atom targets = XInternAtom(display_, "TARGETS", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  // STRING is Latin-1, whose bytes agree with UTF-8 only for ASCII, so a text with an accented
  // letter goes out as UTF8_STRING alone.
  const bool ascii = std::all_of(text_.begin(), text_.end(), [](char c) { return (c & 0x80) == 0; });
  // Clients from before ICCCM 2 name no property: the target's name is the property then.
  const Atom property = request.property != None ? request.property : request.target;
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = property;
  notify.xselection.time = request.time;
  if (request.target == targets) {
    std::vector<Atom> offered = {targets, utf8};
    if (ascii) offered.push_back(XA_STRING);
    // Xlib takes format 32 data as an array of longs, which is what Atom values are, even where a
    // long has 64 bits.
    XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
  } else if (!handover_.refuses && (request.target == utf8 || (request.target == XA_STRING && ascii))) {
    give(notify.xselection);
  } else {
    // None as the property tells the requestor that the conversion was refused.
    notify.xselection.property = None;
  }
  // Sent after the property is written, since the requestor reads it on this event.
  XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
  XFlush(display_);
}

void ClipboardOwner::give(const XSelectionEvent& notify) {
  if (handover_.piece_bytes == 0 || text_.size() <= handover_.piece_bytes) {
    XChangeProperty(display_, notify.requestor, notify.property, notify.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
    return;
  }
  // A new request in the same property replaces a transfer the requestor gave up on.
  std::erase_if(transfers_, [&](const Transfer& t) {
    return t.notify.requestor == notify.requestor && t.notify.property == notify.property;
  });
  transfers_.push_back(Transfer{notify});
  // The deletions that ask for each piece come to this client from here on.
  XSelectInput(display_, notify.requestor, PropertyChangeMask);
  const long size = static_cast<long>(text_.size());
  // Announces a transfer in pieces and its total size; deleting this property asks for the first
  // piece.
  XChangeProperty(display_, notify.requestor, notify.property, XInternAtom(display_, "INCR", False), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
}

void ClipboardOwner::continue_transfer(const XPropertyEvent& event) {
  // Writing a piece raises PropertyNotify as well; only a deletion asks for more.
  if (event.state != PropertyDelete) return;
  const auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.notify.requestor == event.window && t.notify.property == event.atom;
  });
  if (transfer == transfers_.end()) return;
  if (transfer->ended) {
    transfers_.erase(transfer);
    return;
  }
  const XSelectionEvent& notify = transfer->notify;
  // With pieces of 4 bytes, a text of 10 goes out as 4, 4, 2 and then 0, and that empty piece sets
  // ended.
  const std::size_t size = std::min(handover_.piece_bytes, text_.size() - transfer->sent);
  XChangeProperty(display_, notify.requestor, notify.property, notify.target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text_.data() + transfer->sent),
                  static_cast<int>(size));
  transfer->sent += size;
  transfer->ended = size == 0;
  if (transfer->ended && handover_.notifies_again_at_end) {
    XEvent again{};
    again.xselection = notify;
    XSendEvent(display_, notify.requestor, False, NoEventMask, &again);
  }
  XFlush(display_);
}

}  // namespace velbrin::journeys
