/*
 * Carries a one-shot stop signal from source to token through a shared StopState, whose mutex
 * decides whether a callback is stored for later or run at once.
 */
#include <mutex>

#include "broker/service.h"

namespace velbrin::broker {

struct StopState {
  std::mutex mutex;
  bool fired = false;
  std::function<void()> callback;

  void fire() {
    std::function<void()> callback_to_run;
    {
      std::lock_guard lock(mutex);
      if (fired) return;
      fired = true;
      callback_to_run = std::move(callback);
      // A moved-from std::function has an unspecified value, so it is emptied explicitly.
      callback = nullptr;
    }
    // Runs outside the lock, because a callback that used the token would lock the same
    // non-recursive mutex again.
    if (callback_to_run) callback_to_run();
  }
};

BrokerStopSource& BrokerStopSource::operator=(BrokerStopSource&& other) noexcept {
  if (this != &other) {
    // The replaced source fires first, so its token is not left waiting.
    if (state_) state_->fire();
    state_ = std::move(other.state_);
  }
  return *this;
}

BrokerStopSource::~BrokerStopSource() {
  if (state_) state_->fire();
}

void BrokerStopSource::request_stop() {
  if (state_) state_->fire();
}

void BrokerStopToken::on_stop(std::function<void()> callback) const {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->fired) {
      state_->callback = std::move(callback);
      return;
    }
  }
  // Already fired: runs on the caller's thread, unlocked.
  callback();
}

void BrokerStopToken::clear_callback() const {
  std::lock_guard lock(state_->mutex);
  state_->callback = nullptr;
}

std::pair<BrokerStopSource, BrokerStopToken> make_broker_stop() {
  auto state = std::make_shared<StopState>();
  return {BrokerStopSource(state), BrokerStopToken(state)};
}

}  // namespace velbrin::broker
