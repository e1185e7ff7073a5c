#pragma once

// Another X client holding the clipboard, as a browser or editor does after a copy: it owns
// CLIPBOARD with one text and hands it to whoever asks until it is destroyed.

#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <thread>

namespace velbrin::journeys {

class ClipboardOwner {
 public:
  // Owns CLIPBOARD on the server `display_name` once the constructor returns; `text` is UTF-8 and
  // is offered as UTF8_STRING, and as STRING too when it is plain ASCII. Texts too large for one
  // property change are not supported.
  ClipboardOwner(const std::string& display_name, std::string text);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // The server said this client owns the clipboard.
  bool owns() const { return owned_; }

 private:
  void serve();
  void answer(const XSelectionRequestEvent& request);

  std::string text_;
  Display* display_ = nullptr;
  Window window_ = None;
  bool owned_ = false;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

}  // namespace velbrin::journeys
