#pragma once

// Readers of two members of stored Manager records: the state of a project-context source
// file, and the list of plan operation results (each element read by the caller's reader).

#include <functional>
#include <vector>

#include "strict_json/strict_json.h"

namespace velbrin::small_readers {

enum class SourceState { Imported, Missing, Unavailable, TooLarge, NotText };

// "imported", "missing", "unavailable", "too_large", "not_text".
std::string_view source_state_name(SourceState state);

// A name string, or an object holding exactly that name with the value null.
strict_json::JsonResult<SourceState> read_source_state(const strict_json::JsonNode& node);

// The "operations" array of a plan record; any failing element fails the whole list.
template <class Result>
strict_json::JsonResult<std::vector<Result>> read_plan_operation_results(
    const strict_json::JsonNode& node,
    const std::function<strict_json::JsonResult<Result>(const strict_json::JsonNode&)>& read_result) {
  const auto* array = node.array();
  if (!array) return fail(strict_json::invalid_type(node, "a sequence"));
  std::vector<Result> results;
  for (const auto& element : *array) {
    auto result = read_result(element);
    if (!result) return fail(result.error());
    results.push_back(std::move(*result));
  }
  return results;
}

}  // namespace velbrin::small_readers
