#pragma once
// The read-only progress record of one Orchestrator as saved: name, linked projects, goals and
// tasks, bounded in entries and in copied text.

#include <string>

#include "base/expected.h"
#include "ledger/workspace_record.h"
#include "manager_json/json_value.h"

namespace velbrin::orchestrator_web {

inline constexpr std::size_t kSnapshotEntryLimit = 4096;
inline constexpr std::size_t kSnapshotTextBudget = 262'144;

// Fails with "too_large" or "unavailable" (a task without any revision); never a partial record.
expected<manager_json::Value, std::string> build_offline_snapshot(const manager::WorkspaceSnapshot& manager);

}  // namespace velbrin::orchestrator_web
