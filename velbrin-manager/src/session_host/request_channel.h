#pragma once

// The in-process road of a session host request: the host thread sends each authorised request
// with a single-use reply channel to the desktop, which answers once.

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "session_host/session_host_records.h"

namespace velbrin::session_host {

namespace detail {
struct ReplySlot;
struct ReplyHold;
struct RequestQueue;
}  // namespace detail

// The desktop's end of one reply channel. Copies share the one answer; when the last copy goes
// without an answer, the host stops waiting at once.
class ReplySender {
 public:
  ReplySender() = default;  // no channel: every send fails

  // False when an answer was already sent or the host no longer waits; the answer is dropped.
  bool send(SessionHostResponse response) const;

  // The same channel (copies of one sender).
  friend bool operator==(const ReplySender&, const ReplySender&) = default;

 private:
  friend std::pair<ReplySender, class ReplyReceiver> make_reply_channel();
  explicit ReplySender(std::shared_ptr<detail::ReplyHold> hold) : hold_(std::move(hold)) {}
  std::shared_ptr<detail::ReplyHold> hold_;
};

// The host's end of one reply channel; once it is gone, sends fail.
class ReplyReceiver {
 public:
  ReplyReceiver(ReplyReceiver&&) noexcept = default;
  ReplyReceiver& operator=(ReplyReceiver&&) = delete;
  ~ReplyReceiver();

  // The answer, or none when the wait ran out or every sender went without answering.
  std::optional<SessionHostResponse> wait_for(std::chrono::milliseconds timeout);

 private:
  friend std::pair<ReplySender, ReplyReceiver> make_reply_channel();
  explicit ReplyReceiver(std::shared_ptr<detail::ReplySlot> slot) : slot_(std::move(slot)) {}
  std::shared_ptr<detail::ReplySlot> slot_;
};

std::pair<ReplySender, ReplyReceiver> make_reply_channel();

// Sends the desktop's answer; a channel whose host stopped waiting is ignored.
void send_session_host_response(const ReplySender& reply, SessionHostResponse response);

// One message of the request channel.
struct SessionHostCall {
  SessionHostRequest request;
  ReplySender reply;

  friend bool operator==(const SessionHostCall&, const SessionHostCall&) = default;
};

// The desktop's end of the request channel, shared by the host handle and the stream that
// delivers requests. When it goes, the calls still queued are dropped (their hosts stop
// waiting) and further sends fail.
class RequestReceiver {
 public:
  enum class Status { received, timed_out, closed };
  struct Received {
    Status status = Status::timed_out;
    std::optional<SessionHostCall> call;  // set when received
  };

  explicit RequestReceiver(std::shared_ptr<detail::RequestQueue> queue) : queue_(std::move(queue)) {}
  RequestReceiver(const RequestReceiver&) = delete;
  RequestReceiver& operator=(const RequestReceiver&) = delete;
  ~RequestReceiver();

  // The next call, waiting until the deadline; closed once the sender is gone and the queue empty.
  Received receive_until(std::chrono::steady_clock::time_point deadline);
  // The same, waiting until a call comes or `stop` is requested (timed_out then).
  Received receive(std::stop_token stop);

 private:
  Received take_front();  // with the queue's lock held

  std::shared_ptr<detail::RequestQueue> queue_;
};

// The host thread's end; when it goes, the receiver sees the channel closed.
class RequestSender {
 public:
  explicit RequestSender(std::shared_ptr<detail::RequestQueue> queue) : queue_(std::move(queue)) {}
  RequestSender(RequestSender&&) noexcept = default;
  RequestSender& operator=(RequestSender&&) = delete;
  ~RequestSender();

  // False when the desktop's end no longer exists.
  bool send(SessionHostCall call);

 private:
  std::shared_ptr<detail::RequestQueue> queue_;
};

// An unbounded channel with one sender and one (shared) receiver.
std::pair<RequestSender, std::shared_ptr<RequestReceiver>> make_request_channel();

}  // namespace velbrin::session_host
