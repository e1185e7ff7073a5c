#pragma once

// What a launched interactive run shares between its launch, the session the desktop holds and the
// thread that observes the agent: the run as launched, where its observations go, and how the
// observer is told to stop.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "ledger/ledger_state.h"
#include "manager_storage/local_directory.h"
#include "manager_storage/native_command.h"
#include "manager_storage/receipt_inbox.h"
#include "manager_storage/storage_error.h"

namespace velbrin::manager {

// Never changed after the launch made it; shared by the launch, the session and the observer.
struct InteractiveLaunchContext {
  Run run;                  // as read inside the launch's registry transaction
  NativeRunContext target;  // the run whose events and receipts the observations become
  ReceiptInbox inbox;       // the run's registered receipt folder
  std::shared_ptr<const LocalDirectoryClaim> project;  // the claimed project folder
};

namespace observation {
struct SessionBound {
  std::string session_id;
  friend bool operator==(const SessionBound&, const SessionBound&) = default;
};
struct TurnStarted {
  friend bool operator==(const TurnStarted&, const TurnStarted&) = default;
};
struct TurnResult {
  std::string report;
  bool is_error = false;
  friend bool operator==(const TurnResult&, const TurnResult&) = default;
};
struct TurnFailed {
  std::string reason;
  friend bool operator==(const TurnFailed&, const TurnFailed&) = default;
};
}  // namespace observation

// What an observer saw of the run's turn.
using InteractiveObservation = std::variant<observation::SessionBound, observation::TurnStarted,
                                            observation::TurnResult, observation::TurnFailed>;

// The observation as the run's events, and for a start or a result its receipt slot too. A failure
// that cannot be recorded is not an error of the delivery.
StorageResult<> deliver_interactive_observation(const InteractiveLaunchContext& context,
                                                InteractiveObservation observation);

// An observer thread with its stop flag. Dropping the handle stops the thread and waits for it.
class ObserverHandle {
 public:
  ObserverHandle() = default;
  ObserverHandle(std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
      : stop_(std::move(stop)), thread_(std::move(thread)) {}
  ObserverHandle(ObserverHandle&&) noexcept = default;
  ObserverHandle& operator=(ObserverHandle&& other) noexcept;
  ~ObserverHandle() { stop_and_join(); }

  // Asks the thread to end; it may still be finishing its current step.
  void request_stop() const;
  void stop_and_join();

 private:
  std::shared_ptr<std::atomic<bool>> stop_;
  std::thread thread_;
};

}  // namespace velbrin::manager
