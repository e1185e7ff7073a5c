#pragma once

// The requests one X client sends, as the server reports them to another client (the RECORD
// extension): how a program drew, not only what it drew.

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <string>
#include <vector>

namespace velbrin::journeys {

struct SentRequest {
  int major = 0;                     // the core opcode, or an extension's major opcode
  int minor = 0;                     // an extension request's own opcode; the second byte of a core request
  std::vector<unsigned char> bytes;  // the whole request as it reached the server
};

class SentRequests {
 public:
  // Records every request of the client that owns the resource `owned` (its window), through
  // connections of its own to `display`, from now on.
  SentRequests(const std::string& display, XID owned);
  ~SentRequests();
  SentRequests(const SentRequests&) = delete;
  SentRequests& operator=(const SentRequests&) = delete;

  bool recording() const { return context_ != 0; }
  // An extension's major opcode on this server; 0 when it has none.
  int major_opcode(const char* extension) const;
  // The requests the server handled since the last call, oldest first.
  std::vector<SentRequest> take();

 private:
  static void recorded(XPointer self, XRecordInterceptData* data);

  Display* control_ = nullptr;
  Display* data_ = nullptr;
  XRecordContext context_ = 0;
  std::vector<SentRequest> taken_;
};

}  // namespace velbrin::journeys
