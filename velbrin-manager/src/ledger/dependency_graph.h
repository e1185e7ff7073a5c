#pragma once

#include <map>
#include <string>

#include "ledger/ledger_error.h"
#include "ledger/ledger_state.h"

namespace velbrin::manager {

using TaskMap = std::map<std::string, Task, std::less<>>;

// Every task revision's dependencies name existing, distinct producer revisions other than
// itself, the two revision lists of every task are equally long, and there is no cycle.
LedgerResult<> validate_task_dependency_graph(const TaskMap& tasks);

// The same checks for the revisions added since a graph that passed them: task id -> first new
// revision. Earlier revisions only point at revisions older than themselves, so a new cycle can
// only run through new revisions.
LedgerResult<> validate_new_task_revisions(
    const TaskMap& tasks, const std::map<std::string, std::uint64_t, std::less<>>& first_new);

}  // namespace velbrin::manager
