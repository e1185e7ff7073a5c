#include "session_host/request_channel.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace velbrin::session_host {

namespace detail {

struct ReplySlot {
  std::mutex lock;
  std::condition_variable changed;
  std::optional<SessionHostResponse> answer;
  bool answered = false;
  bool senders_gone = false;
  bool receiver_gone = false;
};

// Shared by every copy of one sender; its end is the end of the sending side.
struct ReplyHold {
  std::shared_ptr<ReplySlot> slot;

  explicit ReplyHold(std::shared_ptr<ReplySlot> s) : slot(std::move(s)) {}
  ReplyHold(const ReplyHold&) = delete;
  ReplyHold& operator=(const ReplyHold&) = delete;
  ~ReplyHold() {
    std::lock_guard guard(slot->lock);
    slot->senders_gone = true;
    slot->changed.notify_all();
  }
};

struct RequestQueue {
  std::mutex lock;
  std::condition_variable_any changed;  // also woken by a receiver's stop request
  std::deque<SessionHostCall> calls;
  bool sender_open = true;
  bool receiver_open = true;
};

}  // namespace detail

bool ReplySender::send(SessionHostResponse response) const {
  if (!hold_) return false;
  detail::ReplySlot& slot = *hold_->slot;
  std::lock_guard guard(slot.lock);
  if (slot.answered || slot.receiver_gone) return false;
  slot.answered = true;
  slot.answer = std::move(response);
  slot.changed.notify_all();
  return true;
}

ReplyReceiver::~ReplyReceiver() {
  if (!slot_) return;  // moved from
  std::lock_guard guard(slot_->lock);
  slot_->receiver_gone = true;
}

std::optional<SessionHostResponse> ReplyReceiver::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock guard(slot_->lock);
  slot_->changed.wait_for(guard, timeout, [&] { return slot_->answered || slot_->senders_gone; });
  if (!slot_->answered) return std::nullopt;
  return std::move(slot_->answer);
}

std::pair<ReplySender, ReplyReceiver> make_reply_channel() {
  auto slot = std::make_shared<detail::ReplySlot>();
  return {ReplySender(std::make_shared<detail::ReplyHold>(slot)), ReplyReceiver(slot)};
}

void send_session_host_response(const ReplySender& reply, SessionHostResponse response) {
  (void)reply.send(std::move(response));
}

RequestReceiver::~RequestReceiver() {
  std::deque<SessionHostCall> dropped;
  {
    std::lock_guard guard(queue_->lock);
    queue_->receiver_open = false;
    dropped.swap(queue_->calls);
  }
  // `dropped` goes here, outside the lock: each call's host stops waiting.
}

RequestReceiver::Received RequestReceiver::receive_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock guard(queue_->lock);
  queue_->changed.wait_until(guard, deadline, [&] { return !queue_->calls.empty() || !queue_->sender_open; });
  return take_front();
}

RequestReceiver::Received RequestReceiver::receive(std::stop_token stop) {
  std::unique_lock guard(queue_->lock);
  queue_->changed.wait(guard, stop, [&] { return !queue_->calls.empty() || !queue_->sender_open; });
  return take_front();
}

RequestReceiver::Received RequestReceiver::take_front() {
  if (!queue_->calls.empty()) {
    Received received{Status::received, std::move(queue_->calls.front())};
    queue_->calls.pop_front();
    return received;
  }
  return Received{queue_->sender_open ? Status::timed_out : Status::closed, std::nullopt};
}

RequestSender::~RequestSender() {
  if (!queue_) return;  // moved from
  std::lock_guard guard(queue_->lock);
  queue_->sender_open = false;
  queue_->changed.notify_all();
}

bool RequestSender::send(SessionHostCall call) {
  {
    std::lock_guard guard(queue_->lock);
    if (queue_->receiver_open) {
      queue_->calls.push_back(std::move(call));
      queue_->changed.notify_all();
      return true;
    }
  }
  return false;  // `call` goes outside the lock
}

std::pair<RequestSender, std::shared_ptr<RequestReceiver>> make_request_channel() {
  auto queue = std::make_shared<detail::RequestQueue>();
  return {RequestSender(queue), std::make_shared<RequestReceiver>(queue)};
}

}  // namespace velbrin::session_host
