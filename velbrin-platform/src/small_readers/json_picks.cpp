#include "small_readers/json_picks.h"

namespace velbrin::small_readers {
using strict_json::JsonNode;

expected<std::vector<std::string>, std::string> collect_argv_strings(std::span<const JsonNode> elements) {
  std::vector<std::string> argv;
  argv.reserve(elements.size());
  for (const auto& element : elements) {
    const auto* text = element.text();
    if (!text) return fail(std::string(kArgvMustContainStrings));
    argv.push_back(*text);
  }
  return argv;
}

std::vector<const JsonNode*> select_task_tool_uses(std::span<const JsonNode* const> values) {
  std::vector<const JsonNode*> tasks;
  for (const JsonNode* value : values) {
    const auto* members = value->members();
    if (!members) continue;
    auto name =
        std::find_if(members->begin(), members->end(), [](const auto& m) { return m.first == "name"; });
    if (name != members->end() && name->second.text() && *name->second.text() == "Task")
      tasks.push_back(value);
  }
  return tasks;
}

}  // namespace velbrin::small_readers
