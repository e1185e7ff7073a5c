#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "manager_json/json_record.h"
#include "stores/scheduled_input_state.h"

namespace velbrin::manager {

using ScheduledInputState = stores::ScheduledInputState;
using stores::kScheduledInputStateNames;

manager_json::ReadResult<ScheduledInputState> read_scheduled_input_state(manager_json::TextReader& reader);
manager_json::ReadResult<std::size_t> scheduled_input_state_variant_from_str(std::string_view name);

// The member position of a key of the `CreateGoal`, `CreateTask` and `ReviseTaskDependencies`
// changes; none means the member is skipped.
std::optional<std::size_t> create_goal_member(std::string_view key);
std::optional<std::size_t> create_task_member(std::string_view key);
std::optional<std::size_t> revise_task_dependencies_member(std::string_view key);

// Every byte an ASCII letter, digit, "-", ".", ":" or "_" (an empty text passes).
bool is_native_message_id_text(std::string_view text);

// The rank of a context source root: AGENTS.md 0, CLAUDE.md 1, MEMORY.md 2, README.md 3, else 4,
// from its last non-empty "/"-separated component, ignoring ASCII case.
int context_source_rank(std::string_view root);
// The context source order: by rank, then root text, then source id, bytewise.
bool context_source_before(std::string_view root_a, std::string_view source_id_a, std::string_view root_b,
                           std::string_view source_id_b);

}  // namespace velbrin::manager
