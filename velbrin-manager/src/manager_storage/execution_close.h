#pragma once

#include <cstdint>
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

}  // namespace velbrin::manager
