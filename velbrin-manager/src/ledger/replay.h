#pragma once

#include <cstdint>
#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/ledger_state.h"

namespace velbrin::manager {

inline constexpr std::uint32_t kLatestLedgerFormat = 16;

// The lowest ledger format that holds every change of the decisions.
std::uint32_t required_ledger_format(const std::vector<DecisionRequest>& decisions);
// Rebuilds the state from a stored ledger through the decision rule.
LedgerResult<ManagerLedgerState> replay_ledger(LedgerSnapshot snapshot);
// Consumes the state: its decisions, stamped with the format they need.
LedgerSnapshot ledger_snapshot_from_state(ManagerLedgerState state);

}  // namespace velbrin::manager
