#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "manager_storage/execution_access.h"

namespace velbrin::manager {

inline constexpr std::size_t kStopEvidenceLimit = 4'096;

struct RetirePreparationRequest {
  std::string request_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  RunRef run;
};

struct ConfirmStoppedRequest {
  std::string request_id;
  std::uint64_t expected_configuration_revision = 0;
  std::uint64_t expected_ledger_revision = 0;
  RunRef run;
  std::string evidence;  // what the user checked
};

// Cancels a preparation whose native task never started; idempotent by its request identifier.
ExecutionResultOr<ExecutionResult> execution_retire(const ManagerScope& scope,
                                                    const RetirePreparationRequest& request);
// Records that a run's native task and its known child ended; idempotent by its request identifier.
ExecutionResultOr<ExecutionResult> execution_confirm_stopped(const ManagerScope& scope,
                                                             const ConfirmStoppedRequest& request);

// One lane of a collection: how much it committed, and whether it finished.
struct CollectionLane {
  std::optional<std::uint64_t> committed;
  std::optional<WireCode> error;
  bool available = false;
  friend bool operator==(const CollectionLane&, const CollectionLane&) = default;
};

struct ExecutionCollection {
  CollectionLane observations;
  CollectionLane receipts;
  CollectionLane messages;
  CollectionLane notifications;
};

// The intake of what a run's agent published; each call runs its own short transactions.
class ReceiptIntake {
 public:
  struct Count {
    std::uint64_t committed = 0;
    bool finished = false;  // false: stopped by a failure after `committed` items
  };
  virtual ~ReceiptIntake() = default;
  // Opens the run's receipt inbox and collects its receipts; none when either step failed.
  virtual std::optional<std::uint64_t> collect_receipts(const ManagerScope& scope,
                                                        const RunRef& run) const = 0;
  // None when the inbox could not be opened.
  virtual std::optional<Count> collect_messages(const ManagerScope& scope, const RunRef& run) const = 0;
  virtual Count check_notifications(const ManagerScope& scope, const RunRef& run) const = 0;
};

// Checks the run under the lock, releases it, then runs the receipt, message and notification lanes
// in turn; a failing lane is reported in its place and does not stop the others.
ExecutionResultOr<ExecutionCollection> execution_collect(const ManagerScope& scope, const RunRef& run,
                                                         const ReceiptIntake& intake);

}  // namespace velbrin::manager
