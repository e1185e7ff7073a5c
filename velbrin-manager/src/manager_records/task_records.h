#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manager_json/json_record.h"

namespace velbrin::manager {

// What a task is to achieve, as saved: objective, scope and the rest of its brief.
struct TaskSpec {
  std::string objective;
  std::string scope;
  std::string acceptance;

  friend bool operator==(const TaskSpec&, const TaskSpec&) = default;
};

// A task depends on an accepted revision of another task.
struct AcceptedTaskRevision {
  std::string task_id;
  std::uint64_t task_revision = 0;

  friend bool operator==(const AcceptedTaskRevision&, const AcceptedTaskRevision&) = default;
};
using TaskDependency = std::variant<AcceptedTaskRevision>;

inline constexpr std::string_view kTaskDependencyNames[] = {"AcceptedTaskRevision"};

}  // namespace velbrin::manager

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(manager::TaskSpec);
VELBRIN_JSON_CODEC(manager::AcceptedTaskRevision);
VELBRIN_JSON_CODEC(manager::TaskDependency);
}  // namespace velbrin::manager_json

namespace velbrin::manager {

manager_json::ReadResult<TaskSpec> read_task_spec(manager_json::TextReader& reader);
manager_json::ReadResult<TaskSpec> read_task_spec_content(manager_json::Value& value);
// Writes the task brief as the member `key` ("spec" or "task_spec").
manager_json::WriteResult json_write_task_spec(manager_json::JsonWriter& writer, std::string_view key,
                                               const TaskSpec& spec);

manager_json::ReadResult<std::vector<TaskDependency>> read_task_dependency_list(
    manager_json::TextReader& reader);
manager_json::ReadResult<std::vector<TaskDependency>> read_task_dependency_list_content(
    manager_json::Value& value);
// The member "dependencies".
manager_json::WriteResult json_write_task_dependencies(manager_json::JsonWriter& writer,
                                                       const std::vector<TaskDependency>& dependencies);
// One dependency into the read-view buffer ("read view limit").
manager_json::WriteResult json_limited_write_dependency(os::LimitedBuffer& read_view_buffer,
                                                        const TaskDependency& dependency);

}  // namespace velbrin::manager
