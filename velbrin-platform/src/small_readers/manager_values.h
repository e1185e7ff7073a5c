#pragma once

// The state of a project-context source file by name, and the reader of a plan record's list of
// operation results (each element read by the caller's reader).

#include <functional>
#include <vector>

#include "strict_json/strict_json.h"

namespace velbrin::small_readers {

enum class SourceState { Imported, Missing, Unavailable, TooLarge, NotText };
inline constexpr std::string_view kSourceStateNames[] = {"imported", "missing", "unavailable", "too_large",
                                                         "not_text"};

std::string_view source_state_name(SourceState state);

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
