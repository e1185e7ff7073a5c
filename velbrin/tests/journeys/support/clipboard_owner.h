#pragma once

// Another X client holding the clipboard, as a browser or editor does after a copy: it owns
// CLIPBOARD with one text and hands it to whoever asks until it is destroyed.

#include <X11/Xlib.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace velbrin::journeys {

// How the owner hands a long text over.
struct Handover {
  // A text longer than this goes over in pieces of this size (an incremental transfer), as owners
  // that keep their requests small send it; 0 sends every text whole in one property change.
  std::size_t piece_bytes = 0;
  // Once the last piece is taken, the requestor is told again that the conversion is done, as
  // xsel 1.2 does; a requestor that waits for the next answer may take this one for it.
  bool notifies_again_at_end = false;
  // Offers the text but refuses to convert it, as an owner that lost its data does.
  bool refuses = false;
};

class ClipboardOwner {
 public:
  // Owns CLIPBOARD on the server `display_name` once the constructor returns; `text` is UTF-8 and
  // is offered as UTF8_STRING, and as STRING too when it is plain ASCII.
  ClipboardOwner(const std::string& display_name, std::string text, Handover handover = {});
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // The server said this client owns the clipboard.
  bool owns() const { return owned_; }

 private:
  // A text going over in pieces: the requestor deletes each piece to ask for the next, and the
  // empty piece after the last ends it.
  struct Transfer {
    XSelectionEvent notify;  // the answer that started it
    std::size_t sent = 0;
    bool ended = false;
  };

  void serve();
  void answer(const XSelectionRequestEvent& request);
  // Hands the text over as `notify` names it: whole, or the start of a transfer in pieces.
  void give(const XSelectionEvent& notify);
  void continue_transfer(const XPropertyEvent& event);

  std::string text_;
  Handover handover_;
  Display* display_ = nullptr;
  Window window_ = None;
  bool owned_ = false;
  std::vector<Transfer> transfers_;  // the serving thread's
  std::atomic<bool> stop_{false};
  std::thread server_;
};

}  // namespace velbrin::journeys
