/*
 * Records one client's requests through the RECORD extension, using two connections: control_
 * manages the context, while data_ carries the recorded stream. Nothing runs in the background:
 * take() pumps data_, recorded() appends to taken_ meanwhile, and take() hands the batch over.
 */
#include "sent_requests.h"

#include <utility>

namespace velbrin::journeys {

SentRequests::SentRequests(const std::string& display, XID owned) {
  control_ = XOpenDisplay(display.c_str());
  data_ = XOpenDisplay(display.c_str());
  int major = 0, minor = 0;
  // Returning early leaves context_ at 0, so recording() is false and take() gives nothing; the
  // destructor still closes whichever connection opened.
  if (control_ == nullptr || data_ == nullptr || !XRecordQueryVersion(control_, &major, &minor)) return;
  XRecordRange* range = XRecordAllocRange();
  if (range == nullptr) return;
  range->core_requests = {1, 127};
  range->ext_requests = {{128, 255}, {0, 0xffff}};
  XRecordClientSpec client = owned;
  context_ = XRecordCreateContext(control_, 0, &client, 1, &range, 1);
  XFree(range);
  // The context must exist on the server before the other connection asks for its data.
  XSync(control_, False);
  if (context_ != 0 && !XRecordEnableContextAsync(data_, context_, &SentRequests::recorded,
                                                  reinterpret_cast<XPointer>(this))) {
    XRecordFreeContext(control_, context_);
    context_ = 0;
  }
  // Drops what was recorded during set-up, so the caller's first take() starts from here.
  if (context_ != 0) take();
}

SentRequests::~SentRequests() {
  if (context_ != 0) {
    // Disabled through control_, as data_ is taken up by the stream; its last replies are then
    // handled while taken_ still exists.
    XRecordDisableContext(control_, context_);
    XSync(control_, False);
    XRecordProcessReplies(data_);
    XRecordFreeContext(control_, context_);
  }
  if (data_ != nullptr) XCloseDisplay(data_);
  if (control_ != nullptr) XCloseDisplay(control_);
}

int SentRequests::major_opcode(const char* extension) const {
  int opcode = 0, event = 0, error = 0;
  return control_ != nullptr && XQueryExtension(control_, extension, &opcode, &event, &error) ? opcode : 0;
}

std::vector<SentRequest> SentRequests::take() {
  if (context_ != 0) {
    // A round trip on the other connection first: what the server recorded before it is on its way.
    XSync(control_, False);
    XRecordProcessReplies(data_);
  }
  return std::exchange(taken_, {});
}

void SentRequests::recorded(XPointer self, XRecordInterceptData* data) {
  if (data->category == XRecordFromClient && data->data_len > 0) {
    const unsigned char* bytes = data->data;
    // data_len counts units of four bytes: a length of 4 copies 16 bytes, which outlive the free
    // below.
    reinterpret_cast<SentRequests*>(self)->taken_.push_back(
        SentRequest{bytes[0], bytes[1], std::vector<unsigned char>(bytes, bytes + data->data_len * 4)});
  }
  XRecordFreeData(data);
}

}  // namespace velbrin::journeys
