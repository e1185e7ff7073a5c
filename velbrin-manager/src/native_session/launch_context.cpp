/*
 * Turns what an observer thread saw into the run's recorded events and receipts, and manages that
 * thread's lifetime. Each observation is delivered by kind: the event is recorded first, and the
 * receipt follows only if that succeeded. Stopping is cooperative, through a flag shared with the
 * thread.
 */
#include "native_session/launch_context.h"

#include "base/overloaded.h"

namespace velbrin::manager {

StorageResult<> deliver_interactive_observation(const InteractiveLaunchContext& context,
                                                InteractiveObservation observation) {
  const NativeRunContext& target = context.target;
  return std::visit(
      Overloaded{
          [&](observation::SessionBound& bound) -> StorageResult<> {
            return wait_native_command_observation(target,
                                                   native_command::SessionBound{std::move(bound.session_id)});
          },
          [&](observation::TurnStarted&) -> StorageResult<> {
            if (auto recorded = wait_native_command_observation(target, native_command::Started{}); !recorded)
              return recorded;
            return publish_native_command_receipt(target, 1, receipt_payload::Started{});
          },
          [&](observation::TurnResult& result) -> StorageResult<> {
            // The report is copied here because the receipt below still needs it; is_error goes
            // into the event only.
            if (auto recorded = wait_native_command_observation(
                    target, native_command::Result{result.report, result.is_error});
                !recorded)
              return recorded;
            return publish_native_command_receipt(target, 2,
                                                  receipt_payload::Result{std::move(result.report)});
          },
          [&](observation::TurnFailed& failed) -> StorageResult<> {
            record_observation_text(target, failed.reason);
            return {};
          },
      },
      observation);
}

ObserverHandle& ObserverHandle::operator=(ObserverHandle&& other) noexcept {
  if (this != &other) {
    // Assigning over a joinable std::thread terminates the process, so the old thread is ended
    // first. This blocks until it returns.
    stop_and_join();
    stop_ = std::move(other.stop_);
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void ObserverHandle::request_stop() const {
  // A default-made or moved-from handle has no flag.
  if (stop_) stop_->store(true);
}

void ObserverHandle::stop_and_join() {
  request_stop();
  // After a join the thread is no longer joinable, so a repeated call, such as the destructor's,
  // does nothing.
  if (thread_.joinable()) thread_.join();
}

}  // namespace velbrin::manager
