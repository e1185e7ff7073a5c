/*
 * Carries one answer between threads through state that every copy of a reply shares, with sent
 * and abandoned checked and set under one lock.
 */
#include "app/session_host_request.h"

#include <condition_variable>
#include <mutex>

namespace velbrin::app {

struct SessionHostReply::State {
  std::mutex lock;
  std::condition_variable changed;
  std::optional<SessionHostResponse> response;
  bool sent = false;
  bool abandoned = false;
};

SessionHostReply::SessionHostReply() : state_(std::make_shared<State>()) {}

bool SessionHostReply::send(SessionHostResponse response) const {
  {
    std::lock_guard guard(state_->lock);
    if (state_->sent || state_->abandoned) return false;
    state_->sent = true;
    state_->response = std::move(response);
  }
  // Outside the guard's scope, so the woken waiter need not block on a mutex still held here.
  state_->changed.notify_all();
  return true;
}

std::optional<SessionHostResponse> SessionHostReply::wait_for(std::chrono::milliseconds timeout) const {
  std::unique_lock guard(state_->lock);
  // The predicate makes an answer sent before the wait return at once.
  state_->changed.wait_for(guard, timeout, [&] { return state_->sent; });
  return state_->response;
}

void SessionHostReply::abandon() const {
  std::lock_guard guard(state_->lock);
  state_->abandoned = true;
}

}  // namespace velbrin::app
