#pragma once

// Two small readers over JSON values: the strings of an "argv" array, and the "Task" tool uses
// of an assistant message.

#include <span>
#include <string>
#include <vector>

#include "base/expected.h"
#include "strict_json/strict_json.h"

namespace velbrin::small_readers {

inline constexpr std::string_view kArgvMustContainStrings = "Agent Bridge MCP argv must contain strings";

// Every element as a string, in order; fails at the first element that is not a string.
expected<std::vector<std::string>, std::string> collect_argv_strings(
    std::span<const strict_json::JsonNode> elements);

// The objects whose member "name" is exactly the string "Task"; the result points into `values`.
std::vector<const strict_json::JsonNode*> select_task_tool_uses(
    std::span<const strict_json::JsonNode* const> values);

}  // namespace velbrin::small_readers
