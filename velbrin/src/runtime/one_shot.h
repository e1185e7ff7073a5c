#pragma once

// A single-value channel between a window action run on the GUI thread and the task that waits
// for its answer. The receiver sees the value, or that the sender went away without one (the
// window closed before its action ran).

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/outcome.h"
#include "runtime/task.h"

namespace velbrin::runtime {

namespace one_shot_detail {
template <class T>
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;
  bool closed = false;  // the sender sent or went away

  void finish(std::optional<T> sent) {
    std::lock_guard lock(mutex);
    if (closed) return;
    value = std::move(sent);
    closed = true;
    changed.notify_all();
  }
};
}  // namespace one_shot_detail

template <class T>
class OneShotSender {
 public:
  explicit OneShotSender(std::shared_ptr<one_shot_detail::Slot<T>> slot) : slot_(std::move(slot)) {}
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&&) noexcept = default;
  OneShotSender(const OneShotSender&) = delete;
  OneShotSender& operator=(const OneShotSender&) = delete;
  ~OneShotSender() {
    if (slot_) slot_->finish(std::nullopt);
  }

  // The first send counts; a value nobody waits for any more is dropped with the slot.
  void send(T value) {
    if (slot_) std::exchange(slot_, nullptr)->finish(std::move(value));
  }

 private:
  std::shared_ptr<one_shot_detail::Slot<T>> slot_;
};

template <class T>
class OneShotReceiver {
 public:
  explicit OneShotReceiver(std::shared_ptr<one_shot_detail::Slot<T>> slot) : slot_(std::move(slot)) {}

  // Waits for the value; none when the sender went away without one.
  std::optional<T> wait() {
    std::unique_lock lock(slot_->mutex);
    slot_->changed.wait(lock, [&] { return slot_->closed; });
    return std::move(slot_->value);
  }

 private:
  std::shared_ptr<one_shot_detail::Slot<T>> slot_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> one_shot_channel() {
  auto slot = std::make_shared<one_shot_detail::Slot<T>>();
  return {OneShotSender<T>(slot), OneShotReceiver<T>(slot)};
}

// Waits on the blocking pool for the answer and maps it into the task's one message; a closed
// channel becomes `cancelled_text` in the result's error branch.
template <class T>
Task reply_task(OneShotReceiver<Outcome<T>> receiver, std::string cancelled_text,
                std::function<AppMessage(Outcome<T>)> mapping) {
  return job_task(
      [receiver = std::move(receiver), cancelled_text, mapping]() mutable {
        std::optional<Outcome<T>> answer = receiver.wait();
        return mapping(answer ? std::move(*answer) : Outcome<T>(fail(std::move(cancelled_text))));
      },
      [mapping](const JoinFailure& failure) {
        return mapping(Outcome<T>(fail(join_failure_text(failure))));
      });
}

}  // namespace velbrin::runtime
